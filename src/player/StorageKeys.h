#pragma once
// Keys for the keyed frame calls of the stores. They come from one counter in a range of their
// own, so two stores never share a key and a store's save never merges with another caller's
// keyed call (hash codes could collide; these cannot within a run).
namespace CFramework {

int NewStorageCallKey();

}  // namespace CFramework
