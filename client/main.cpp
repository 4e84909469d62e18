// The client program. The start-up sequence lands with the frame loop.
#include <cstdio>

int main() {
  std::fprintf(stderr, "client: not playable yet\n");
  return 1;
}
