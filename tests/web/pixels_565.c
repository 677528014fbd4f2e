// Prints, for each BMP named, the 16-bit 5-6-5 pixels the browser's game draws from it (stb_image
// read, then cut to 16 bits as src/platform/web/web_display.cpp does), as one FNV-1a digest.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#include <stb_image.h>
#include <stdint.h>
#include <stdio.h>

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    int w = 0, h = 0, n = 0;
    unsigned char* rgb = stbi_load(argv[i], &w, &h, &n, 3);
    if (rgb == NULL) {
      printf("%s unreadable\n", argv[i]);
      continue;
    }
    uint64_t digest = 1469598103934665603ull ^ (uint64_t)w << 32 ^ (uint64_t)h;
    for (long p = 0; p < (long)w * h; ++p) {
      const unsigned v = (rgb[3 * p] >> 3) << 11 | (rgb[3 * p + 1] >> 2) << 5 | rgb[3 * p + 2] >> 3;
      digest = (digest ^ v) * 1099511628211ull;
    }
    printf("%016llx %dx%d\n", (unsigned long long)digest, w, h);
    stbi_image_free(rgb);
  }
  return 0;
}
