#pragma once

#include <memory>
#include <string>

namespace torvane::platform::render {

// A GLSL 3.30 core program as source text; a GL renderer compiles it on first use and logs,
// once, a program that fails to build (what it would have drawn is then skipped).
//
// Vertex inputs by location: 0 position (vec3), 1 normal (vec3), 2 uv (vec2), 3 colour
// (vec4). The renderer sets "_ModelViewProjection" and "_Model"; everything else comes from
// the material's properties of the same names. The UI batch gives 0 position (vec2, pixels),
// 2 uv, 3 colour and 4 the second uv set (vec2), and sets "_ScreenSize" and "_Time" (game
// time of the frame, seconds).
class Shader {
public:
    Shader(std::string name, std::string vertexSource, std::string fragmentSource)
        : _name(std::move(name)), _vertexSource(std::move(vertexSource)), _fragmentSource(std::move(fragmentSource)) {}

    const std::string& name() const { return _name; }
    const std::string& vertexSource() const { return _vertexSource; }
    const std::string& fragmentSource() const { return _fragmentSource; }

    // Vertex colour times "_Color" times "_MainTex".
    static std::shared_ptr<const Shader> Unlit();
    // The same plus a light from "_LightDirection" over the normals.
    static std::shared_ptr<const Shader> Lit();
    // A moving object's "MotionVector" pass: its screen motion since the last frame, from
    // "_PreviousVP" and its previous world matrix "_PreviousM" while "_HasLastWorldMatrix" is
    // 1; at 0 the object moves with the world (the camera's motion alone).
    static std::shared_ptr<const Shader> MotionVector();
    // The UI batch: position in pixels, texture, vertex colour.
    static std::shared_ptr<const Shader> Ui();
    // The UI batch's runs of plain colour: the vertex colour alone, what Ui draws with its
    // white texture, without the texture read.
    static std::shared_ptr<const Shader> UiPlain();
    // The UI batch mixing "_MainTex" into "_LerpTexture" by "_LerpFactor" (0 the first, 1 the
    // second), for a graphic's own material.
    static std::shared_ptr<const Shader> UiBlend();
    // The UI batch with a band of "_Color" sweeping over the picture: see the source for the
    // properties it reads.
    static std::shared_ptr<const Shader> UiHighlight();

private:
    std::string _name;
    std::string _vertexSource;
    std::string _fragmentSource;
};

}  // namespace torvane::platform::render
