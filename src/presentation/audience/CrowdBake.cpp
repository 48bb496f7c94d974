/*
 * Builds a crowd figure out of boxes and turns its procedural clips into a vertex animation
 * texture. Make lays out the boxes with AddBox, then evaluates each clip from Clips at evenly
 * spaced moments and moves the vertices by the resulting Pose. Positions go into a float buffer
 * first, because the bounds used to squeeze them into bytes are known only after the last frame.
 * In the finished texture a column is a vertex and a row is a frame, so the mesh's vertex order
 * and the column order must stay the same.
 */
#include "presentation/audience/CrowdBake.h"

#include <array>
#include <cmath>
#include <functional>

#include "platform/engine/math/Quaternion.h"
#include "presentation/audience/AudienceAnimationType.h"

namespace torvane {

using platform::engine::Color32;
using platform::engine::Quaternion;
using platform::engine::Vector3;

namespace {

constexpr float kPi = 3.14159265f;

// The values index both kBoxes and Pose, so the boxes must be listed in this order; kPartCount
// sizes both arrays.
enum Part { kLegs = 0, kTorso, kHead, kLeftArm, kRightArm, kPartCount };

// One part in the rest pose. Size is the full extent, which AddBox halves, and kBoxes fills the
// fields by position, so their order matters.
struct Box {
    Vector3 centre;
    Vector3 size;
    // The joint the part turns about.
    Vector3 pivot;
    Color32 colour;
};

// Alpha 0 marks the shirt, which the crowd shader tints per person.
const std::array<Box, kPartCount> kBoxes{{
    {{0.0f, 0.25f, 0.12f}, {0.34f, 0.5f, 0.45f}, {0.0f, 0.5f, 0.0f}, {52, 56, 78, 255}},
    {{0.0f, 0.8f, 0.0f}, {0.42f, 0.6f, 0.26f}, {0.0f, 0.5f, 0.0f}, {255, 255, 255, 0}},
    {{0.0f, 1.25f, 0.0f}, {0.22f, 0.25f, 0.24f}, {0.0f, 1.1f, 0.0f}, {224, 180, 140, 255}},
    {{-0.28f, 0.82f, 0.0f}, {0.12f, 0.55f, 0.12f}, {-0.28f, 1.05f, 0.0f}, {255, 255, 255, 0}},
    {{0.28f, 0.82f, 0.0f}, {0.12f, 0.55f, 0.12f}, {0.28f, 1.05f, 0.0f}, {255, 255, 255, 0}},
}};

// How one part departs from rest: turned about its box's pivot first, shifted by offset
// afterwards. Parts do not inherit from one another, so a clip that tilts the torso must also turn
// the head itself. The defaults leave a part at rest.
struct PartPose {
    Quaternion rotation = Quaternion::Identity();
    Vector3 offset = Vector3::Zero();
};
using Pose = std::array<PartPose, kPartCount>;
// The pose of a clip at u in [0, 1) of its cycle.
using Clip = std::function<Pose(float u)>;

// Make gives clips their rows by place in the Clips list, not by type: the third entry starts at
// row 2 * 16 = 32.
struct ClipSpec {
    AudienceAnimationType type;
    float duration;
    Clip pose;
};

// Degrees about x, y and z. In a product such as Roll(a) * Pitch(b) the right-hand turn acts
// first.
Quaternion Pitch(float degrees) { return Quaternion::Euler(degrees, 0.0f, 0.0f); }
Quaternion Yaw(float degrees) { return Quaternion::Euler(0.0f, degrees, 0.0f); }
Quaternion Roll(float degrees) { return Quaternion::Euler(0.0f, 0.0f, degrees); }

Pose Clap(float u, float lift) {
    Pose pose;
    // Four swings per cycle. Sixteen frames sample each swing at beat 0, 1, 0 and -1, so the left
    // arm's roll steps through -18, -32, -18 and -4 degrees. With eight frames each sample would
    // land on 0 and the arms would stand still.
    const float beat = std::sin(u * 2.0f * kPi * 4.0f);
    // Arms forward, swinging in and out together.
    pose[kLeftArm].rotation = Roll(-18.0f - 14.0f * beat) * Pitch(-75.0f);
    pose[kRightArm].rotation = Roll(18.0f + 14.0f * beat) * Pitch(-75.0f);
    // One offset for all parts keeps the figure in one piece as it rises.
    for (PartPose& part : pose) part.offset = Vector3(0.0f, lift, 0.0f);
    return pose;
}

Pose Walk(float u, bool phone) {
    Pose pose;
    const float swing = std::sin(u * 2.0f * kPi);
    // The absolute value gives two rises per cycle, one for each direction of the swing.
    const float bob = 0.03f * std::abs(std::sin(u * 2.0f * kPi));
    pose[kLegs].rotation = Pitch(25.0f * swing);
    pose[kLeftArm].rotation = Pitch(-30.0f * swing);
    // The phone arm holds a fixed raised pose while the left arm keeps swinging.
    pose[kRightArm].rotation = phone ? Roll(25.0f) * Pitch(-140.0f) : Pitch(30.0f * swing);
    if (phone) pose[kHead].rotation = Pitch(15.0f);
    for (PartPose& part : pose) part.offset.y += 0.35f + bob;
    return pose;
}

// The poses are built from sines that complete whole turns over u, so u = 1 would repeat u = 0 and
// a clip loops without a jump. A new clip has to keep to this if it is to loop smoothly.
const std::vector<ClipSpec>& Clips() {
    static const std::vector<ClipSpec> clips{
        {AudienceAnimationType::Idle, 3.0f,
         [](float u) {
             Pose pose;
             pose[kTorso].rotation = Roll(2.5f * std::sin(u * 2.0f * kPi));
             pose[kHead].rotation = pose[kTorso].rotation;
             return pose;
         }},
        {AudienceAnimationType::Idle2, 4.0f,
         [](float u) {
             Pose pose;
             pose[kHead].rotation = Yaw(30.0f * std::sin(u * 2.0f * kPi));
             return pose;
         }},
        {AudienceAnimationType::ClappingSit, 1.5f, [](float u) { return Clap(u, 0.0f); }},
        {AudienceAnimationType::ClappingStand, 1.5f, [](float u) { return Clap(u, 0.3f + 0.05f * std::sin(u * 2.0f * kPi * 2.0f)); }},
        {AudienceAnimationType::Leaning, 3.0f,
         [](float u) {
             Pose pose;
             // Sways between 10 and 18 degrees, which puts the arms at -25 to -17.
             const float lean = 14.0f + 4.0f * std::sin(u * 2.0f * kPi);
             pose[kTorso].rotation = Pitch(lean);
             pose[kHead].rotation = Pitch(lean);
             pose[kLeftArm].rotation = Pitch(lean - 35.0f);
             pose[kRightArm].rotation = Pitch(lean - 35.0f);
             return pose;
         }},
        {AudienceAnimationType::Watching, 5.0f,
         [](float u) {
             Pose pose;
             const float turn = 12.0f * std::sin(u * 2.0f * kPi);
             pose[kTorso].rotation = Yaw(turn * 0.5f);
             pose[kHead].rotation = Yaw(turn);
             return pose;
         }},
        {AudienceAnimationType::Walking, 1.2f, [](float u) { return Walk(u, false); }},
        {AudienceAnimationType::WalkingPhone, 1.2f, [](float u) { return Walk(u, true); }},
    };
    return clips;
}

// A box's 24 vertices (four per face, outward normals) in rest pose.
void AddBox(const Box& box, std::vector<Vector3>& positions, std::vector<Vector3>& normals, std::vector<Color32>& colours,
            std::vector<std::uint32_t>& indices, std::vector<int>& parts, int part) {
    static constexpr std::array<std::array<float, 3>, 6> kNormals{{{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}}};
    const Vector3 half = box.size * 0.5f;
    for (const auto& n : kNormals) {
        const Vector3 normal(n[0], n[1], n[2]);
        // Two axes across the face, ordered so that the face winds counter-clockwise seen from outside.
        const Vector3 a = std::abs(normal.y) > 0.5f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
        // As a is a unit vector perpendicular to normal, a x b gives normal back, which is what
        // makes the corner order below counter-clockwise.
        const Vector3 b = Vector3::Cross(normal, a);
        const auto base = static_cast<std::uint32_t>(positions.size());
        for (const auto& [sa, sb] : {std::pair{-1.0f, -1.0f}, std::pair{1.0f, -1.0f}, std::pair{1.0f, 1.0f}, std::pair{-1.0f, 1.0f}}) {
            // Each component is -1 or 1, so scaling by half the size gives the corner's offset
            // from the centre.
            const Vector3 corner = normal + a * sa + b * sb;
            positions.push_back(box.centre + Vector3::Scale(corner, half));
            normals.push_back(normal);
            colours.push_back(box.colour);
            // Kept in step with positions: Make finds the box and pose of vertex v through
            // parts[v].
            parts.push_back(part);
        }
        // Two triangles sharing the diagonal from corner 0 to corner 2. The five boxes together
        // give 120 vertices and 180 indices.
        for (const std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }
}

}  // namespace

CrowdBake CrowdBake::Make() {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
    std::vector<Color32> colours;
    std::vector<std::uint32_t> indices;
    std::vector<int> parts;
    for (int part = 0; part < kPartCount; ++part)
        AddBox(kBoxes[static_cast<std::size_t>(part)], positions, normals, colours, indices, parts, part);

    const auto& clips = Clips();
    const int frames = static_cast<int>(clips.size()) * kFramesPerClip;
    std::vector<Vector3> baked(positions.size() * static_cast<std::size_t>(frames));
    auto sheet = std::make_shared<AnimationSheet>();
    // Starts from a real vertex, since starting from zero would force the origin into the bounds.
    Vector3 low = positions.front();
    Vector3 high = positions.front();
    for (std::size_t c = 0; c < clips.size(); ++c) {
        sheet->animations.emplace_back(static_cast<float>(c * kFramesPerClip), clips[c].duration, kFramesPerClip);
        for (int f = 0; f < kFramesPerClip; ++f) {
            // Stops at 15/16: a frame at u = 1 would equal frame 0 and show it twice in a loop.
            const Pose pose = clips[c].pose(static_cast<float>(f) / static_cast<float>(kFramesPerClip));
            const std::size_t row = c * kFramesPerClip + static_cast<std::size_t>(f);
            for (std::size_t v = 0; v < positions.size(); ++v) {
                const auto part = static_cast<std::size_t>(parts[v]);
                const Box& box = kBoxes[part];
                // Computed from the rest position each time, not from the previous frame, so
                // rounding errors do not add up.
                const Vector3 p = box.pivot + pose[part].rotation * (positions[v] - box.pivot) + pose[part].offset;
                baked[row * positions.size() + v] = p;
                low = Vector3::Min(low, p);
                high = Vector3::Max(high, p);
            }
        }
    }
    const Vector3 size = high - low;
    platform::render::PixelImage pixels(static_cast<int>(positions.size()), frames);
    for (int row = 0; row < frames; ++row) {
        for (std::size_t v = 0; v < positions.size(); ++v) {
            const Vector3 p = baked[static_cast<std::size_t>(row) * positions.size() + v];
            // Maps the low bound to 0 and the high bound to 255, rounded to the nearest step; a
            // span of 2 m would give steps of about 8 mm. A flat axis stores 0 instead of dividing
            // by zero, and still decodes to the low bound.
            const auto channel = [](float value, float from, float span) {
                return static_cast<std::uint8_t>(std::lround(span > 0.0f ? 255.0f * (value - from) / span : 0.0f));
            };
            pixels.Set(static_cast<int>(v), row,
                       {channel(p.x, low.x, size.x), channel(p.y, low.y, size.y), channel(p.z, low.z, size.z), 255});
        }
    }
    sheet->vertexCount = static_cast<std::int32_t>(positions.size());
    sheet->frameCount = frames;
    sheet->minBound = low;
    sheet->maxBound = high;
    sheet->iterations = 1;
    // Neighbouring texels belong to other vertices or frames, so blending between them would
    // distort the figure.
    sheet->texture =
        std::make_shared<platform::render::Texture>(std::move(pixels), platform::render::Texture::Filter::Nearest, "CrowdAnimation");

    auto mesh = std::make_shared<platform::render::Mesh>("CrowdPerson");
    // The vectors are given up only here, as the baking and vertexCount above still read
    // positions.
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetColors(std::move(colours));
    mesh->SetIndices(std::move(indices));
    return CrowdBake{std::move(mesh), std::move(sheet)};
}

// The local static is made on the first call, and only once even if several threads arrive
// together.
const CrowdBake& CrowdBake::Default() {
    static const CrowdBake bake = Make();
    return bake;
}

}  // namespace torvane
