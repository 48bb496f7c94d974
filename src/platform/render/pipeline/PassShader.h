#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::platform::render {

// A full-screen shader of numbered passes, each a GLSL 3.30 fragment program over the one
// full-screen triangle. A pass reads its source as "_MainTex" at "uv", with
// "_MainTex_TexelSize" (1/w, 1/h, w, h); a pass may carry a tag ("MotionVector") by which it
// is found instead of by number.
class PassShader {
public:
    struct Pass {
        std::string fragmentSource;
        std::string tag;
        // The pass writes gl_FragDepth into the target's depth (always passing the test).
        bool writesDepth = false;
    };

    PassShader(std::string name, std::vector<Pass> passes) : _name(std::move(name)), _passes(std::move(passes)) {}

    const std::string& name() const { return _name; }
    int passCount() const { return static_cast<int>(_passes.size()); }
    const Pass& pass(int index) const { return _passes.at(static_cast<std::size_t>(index)); }
    // -1 when no pass has the tag.
    int FindPass(std::string_view tag) const;

    // The vertex program every pass runs: a triangle over the whole target from gl_VertexID.
    static const char* FullScreenVertex();

private:
    std::string _name;
    std::vector<Pass> _passes;
};

// Shaders by name ("PostProcess/BloomDual"): a pass looks its own up when it is made.
class ShaderLibrary {
public:
    void Add(std::shared_ptr<const PassShader> shader);
    void Remove(std::string_view name);
    // Null when absent.
    std::shared_ptr<const PassShader> Find(std::string_view name) const;

private:
    std::map<std::string, std::shared_ptr<const PassShader>, std::less<>> _shaders;
};

}  // namespace torvane::platform::render
