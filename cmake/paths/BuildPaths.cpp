// The only object that carries this build's paths (see BuildPaths.h).
#include <cstdlib>
#include <string>

extern "C" const char* tarnwick_source_dir(void) { return TARNWICK_SOURCE_DIR_VALUE; }
extern "C" const char* tarnwick_binary_dir(void) { return TARNWICK_BINARY_DIR_VALUE; }
extern "C" const char* tarnwick_resources_dir(void) { return TARNWICK_SOURCE_DIR_VALUE "/resources"; }
extern "C" const char* tarnwick_generated_dir(void) {
  // Read on every call, so a test or a launcher can point it elsewhere.
  const char* env = std::getenv("TARNWICK_GENERATED_DIR");
  if (env && *env) return env;
  return TARNWICK_BINARY_DIR_VALUE "/generated";
}
