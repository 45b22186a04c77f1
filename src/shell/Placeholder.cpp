// Placeholder so the library has a translation unit before the subsystems land.
namespace tarnwick_detail { int placeholder = 0; }
