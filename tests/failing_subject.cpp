// A program of the architecture under test that fails as a test's subject
// does, for the wrappers' self-check under emulation: with no argument it
// ends with status 3, with any it aborts.

#include <cstdio>
#include <cstdlib>

int main(int argc, char** /*argv*/)
{
  if (argc > 1) {
    std::fputs("subject: aborts\n", stderr);
    std::abort();
  }
  std::fputs("subject: exit 3\n", stderr);
  return 3;
}
