// The page's first-frame baseline: the least program of the same toolchain
// (em++, run by the same kind of page) that draws one frame of the
// palmtop's screen on a canvas, ink and paper, and says so as the page
// does (document.body.dataset.state).
#include <emscripten.h>

#include <array>
#include <cstdint>

namespace {

EM_JS(void, DrawFrame, (const uint8_t* pixels, int bytesPerRow), {
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d');
  const image = context.createImageData(canvas.width, canvas.height);
  const words = new Uint32Array(image.data.buffer);
  let at = 0;
  for (let y = 0; y < canvas.height; y++) {
    for (let x = 0; x < canvas.width; x++) {
      words[at++] = HEAPU8[pixels + y * bytesPerRow + (x >> 3)] & (0x80 >> (x & 7)) ? 0xff22241e : 0xffa4c0b4;
    }
  }
  context.putImageData(image, 0, 0);
  document.body.dataset.state = 'running';
});

constexpr int kBytesPerRow = 80;
std::array<uint8_t, kBytesPerRow * 200> pixels;

}  // namespace

int main() {
  for (size_t at = 0; at < pixels.size(); ++at) pixels[at] = static_cast<uint8_t>(at % kBytesPerRow ? 0x55 : 0xFF);
  DrawFrame(pixels.data(), kBytesPerRow);
  return 0;
}
