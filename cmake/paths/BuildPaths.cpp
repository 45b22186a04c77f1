// The only object that carries this build's paths (see BuildPaths.h).
extern "C" const char* tarnwick_source_dir(void) { return TARNWICK_SOURCE_DIR_VALUE; }
extern "C" const char* tarnwick_binary_dir(void) { return TARNWICK_BINARY_DIR_VALUE; }
extern "C" const char* tarnwick_resources_dir(void) { return TARNWICK_SOURCE_DIR_VALUE "/resources"; }
extern "C" const char* tarnwick_generated_dir(void) { return TARNWICK_BINARY_DIR_VALUE "/generated"; }
