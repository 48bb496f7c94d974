/*
 * Records a lap as timed poses, replays it by interpolation and converts it to and from text. The
 * samples stay in rising time order, which Record and Parse both enforce and the binary search in
 * PoseAt relies on.
 */
#include "race/GhostLap.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace torvane {

// The interval counts from the last kept sample, not from a fixed grid: after one at 0.10, 0.15 is
// dropped and 0.21 kept, and the next must reach about 0.31.
void GhostLap::Record(float time, Vector3 position, Quaternion rotation) {
    if (!_samples.empty() && time < _samples.back().time + SampleInterval) return;
    _samples.push_back({time, position, rotation});
}

bool GhostLap::PoseAt(float time, Vector3& position, Quaternion& rotation) const {
    if (_samples.empty()) return false;
    const auto after = std::upper_bound(_samples.begin(), _samples.end(), time, [](float t, const Sample& s) { return t < s.time; });
    if (after == _samples.begin() || after == _samples.end()) {
        const Sample& held = after == _samples.begin() ? _samples.front() : _samples.back();
        position = held.position;
        rotation = held.rotation;
        return true;
    }
    const Sample& a = *(after - 1);
    const Sample& b = *after;
    const float span = b.time - a.time;
    // Between samples at 1.0 and 1.2, a time of 1.05 gives t = 0.25, a quarter of the way.
    const float t = span > 0.0f ? (time - a.time) / span : 1.0f;
    position = Vector3::Lerp(a.position, b.position, t);
    rotation = Quaternion::Slerp(a.rotation, b.rotation, t);
    return true;
}

std::string GhostLap::Serialize() const {
    std::ostringstream out;
    // The classic locale keeps the decimal point a dot whatever the global locale; Parse reads
    // with the same one.
    out.imbue(std::locale::classic());
    out.precision(7);
    for (const Sample& s : _samples) {
        out << s.time << ' ' << s.position.x << ' ' << s.position.y << ' ' << s.position.z << ' ' << s.rotation.x << ' ' << s.rotation.y
            << ' ' << s.rotation.z << ' ' << s.rotation.w << ';';
    }
    return out.str();
}

// One unreadable record discards the whole lap, while empty records are skipped.
GhostLap GhostLap::Parse(std::string_view text) {
    GhostLap lap;
    std::istringstream in{std::string(text)};
    in.imbue(std::locale::classic());
    std::string record;
    while (std::getline(in, record, ';')) {
        if (record.empty()) continue;
        std::istringstream fields(record);
        fields.imbue(std::locale::classic());
        Sample s;
        fields >> s.time >> s.position.x >> s.position.y >> s.position.z >> s.rotation.x >> s.rotation.y >> s.rotation.z >> s.rotation.w;
        const bool finite = std::isfinite(s.time) && std::isfinite(s.position.x) && std::isfinite(s.position.y) &&
                            std::isfinite(s.position.z) && std::isfinite(s.rotation.w);
        // Times must rise: anything else is not a lap we wrote.
        if (fields.fail() || !finite || (!lap._samples.empty() && !(s.time > lap._samples.back().time))) return {};
        lap._samples.push_back(s);
    }
    return lap;
}

}  // namespace torvane
