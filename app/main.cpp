// tarnwick: plays the game in the terminal, or runs it headless from a script.
#include <cstdio>

int main(int argc, char** argv) {
  std::fprintf(stderr,
               "tarnwick: the game's start-up is not built yet; only the engine layer and the "
               "libraries below it exist so far. Run `make test` to exercise them.\n");
  return 2;
}
