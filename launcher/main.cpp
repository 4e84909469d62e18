// The launcher program. The forms land with the launcher's own work.
#include <cstdio>

int main() {
  std::fprintf(stderr, "launcher: not ready yet\n");
  return 1;
}
