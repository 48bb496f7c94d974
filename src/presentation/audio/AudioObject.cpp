/*
 * Reports scene positions to the sound engine: an object's under its audio id, and the listener's
 * with its right vector, until the listener is disabled and its entry is cleared.
 */
#include "presentation/audio/AudioObject.h"

#include "platform/audio/SoundEngine.h"
#include "platform/engine/core/Entity.h"
#include "platform/engine/core/Transform.h"
#include "presentation/audio/SoundEvent.h"

namespace torvane {

using platform::audio::SoundEngine;

void AudioObject::Place() { SoundEngine::Instance().SetObjectPosition(AudioObjectId(*entity()), transform()->position()); }

void AudioObjectListener::Place() { SoundEngine::Instance().SetListener(transform()->position(), transform()->right()); }

void AudioObjectListener::OnDisable() { SoundEngine::Instance().ClearListener(); }

}  // namespace torvane
