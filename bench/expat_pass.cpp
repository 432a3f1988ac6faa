// The anchor of bench/profile_bench.sh: one expat pass over a file, read
// the way gradestudy reads it (256 KiB at a time straight into expat's own
// buffer) with element handlers that only count, and no character data
// handler. What gradestudy profile does beyond this is its own cost.
//
//   g++ -O2 -o expat_pass bench/expat_pass.cpp -lexpat
//   expat_pass FILE      prints the number of elements
#include <expat.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

void XMLCALL on_start(void* data, const XML_Char*, const XML_Char**) {
  ++*static_cast<long*>(data);
}
void XMLCALL on_end(void*, const XML_Char*) {}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: expat_pass FILE\n");
    return 2;
  }
  const int file = open(argv[1], O_RDONLY);
  if (file < 0) {
    std::perror(argv[1]);
    return 2;
  }
  XML_Parser parser = XML_ParserCreate(nullptr);
  long elements = 0;
  XML_SetUserData(parser, &elements);
  XML_SetElementHandler(parser, on_start, on_end);
  constexpr int chunk = 256 << 10;
  for (;;) {
    void* buffer = XML_GetBuffer(parser, chunk);
    const ssize_t got = read(file, buffer, chunk);
    if (got < 0) {
      std::perror(argv[1]);
      return 2;
    }
    if (XML_ParseBuffer(parser, static_cast<int>(got), got == 0) != XML_STATUS_OK) {
      std::fprintf(stderr, "%s:%lu: %s\n", argv[1], XML_GetCurrentLineNumber(parser),
                   XML_ErrorString(XML_GetErrorCode(parser)));
      return 1;
    }
    if (got == 0) break;
  }
  XML_ParserFree(parser);
  close(file);
  std::printf("%ld\n", elements);
  return 0;
}
