#include <cstdio>

int main() {
  std::puts("cleavix: the host is being built");
  return 0;
}
