// Where this build's source, resources and binaries live. The paths are compiled into one
// small file (BuildPaths.cpp) instead of every object, so that objects stay the same across
// checkouts and a compiler cache can share them.
#pragma once

extern "C" const char* tarnwick_source_dir(void);
extern "C" const char* tarnwick_binary_dir(void);
extern "C" const char* tarnwick_resources_dir(void);
// The files made at build time from the resources (pictures, sounds): $TARNWICK_GENERATED_DIR
// when set, else "<binary>/generated".
extern "C" const char* tarnwick_generated_dir(void);

#define TARNWICK_SOURCE_DIR (tarnwick_source_dir())
#define TARNWICK_BINARY_DIR (tarnwick_binary_dir())
#define TARNWICK_RESOURCES_DIR (tarnwick_resources_dir())
#define TARNWICK_GENERATED_DIR (tarnwick_generated_dir())
