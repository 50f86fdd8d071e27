// The start-up baseline: the smallest C++ program that prints and exits.
#include <iostream>

int main() {
  std::cout << "hello\n";
  return 0;
}
