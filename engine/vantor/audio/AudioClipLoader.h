#pragma once
// The loader of AudioClip assets, registered once with Resources.
//
// - "x.audio.json": {"length": seconds, ...} — the clip's length. Its sound is the wave file
//   made from it at build time, "<generated root>/<path>.wav"; without one (no generated
//   root, or not built) the clip has its length and no samples, and plays as silence.
// - "x.wav": the file's samples; its length is theirs.
// - ".ogg" and ".mp3" are accepted as names with no known length or sound.
namespace vantor {

// Registers the loader unless one is registered already.
void RegisterAudioClipLoader();

}  // namespace vantor
