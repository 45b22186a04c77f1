/*
 * Turns raw pixel rows into JPEG bytes in memory with libjpeg. EncodeToJPG passes a texture's RGBA
 * pixels to EncodeJpeg, which checks the sizes, then feeds the encoder row by row. Library errors
 * come back by longjmp and end as an empty result.
 */
#include "vantor/assets/ImageEncode.h"

#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

namespace vantor {
namespace {

struct JpegEncodeError {
  // Must stay the first member: libjpeg hands back a pointer to it, and the handler casts that to
  // the whole struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
};

// Must not return to libjpeg. The library's default handler would exit the process.
void OnJpegEncodeError(j_common_ptr info) {
  std::longjmp(reinterpret_cast<JpegEncodeError*>(info->err)->jump, 1);
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(const uint8_t* pixels, size_t size, int width, int height, int channels,
                                int quality) {
  if (!pixels || width <= 0 || height <= 0 || width > 16384 || height > 16384 ||
      (channels != 3 && channels != 4)) {
    return {};
  }
  const size_t stride = static_cast<size_t>(width) * static_cast<size_t>(channels);
  // A 2 x 2 RGBA picture needs 16 bytes; a larger buffer is accepted and its tail ignored.
  if (size < stride * static_cast<size_t>(height)) return {};

  // Rows are converted to RGB one at a time; the encoder writes into a buffer it grows itself.
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  jpeg_compress_struct info;
  JpegEncodeError err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = &OnJpegEncodeError;
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  // Set before the first library call that can fail. No C++ object is created between here and the
  // last such call, so the jump skips no destructor.
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&info);
    std::free(out);
    return {};
  }
  jpeg_create_compress(&info);
  // Starting from null and 0 makes libjpeg allocate with malloc, hence std::free.
  jpeg_mem_dest(&info, &out, &outSize);
  info.image_width = static_cast<JDIMENSION>(width);
  info.image_height = static_cast<JDIMENSION>(height);
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  // Reads in_color_space, so that must be set already; it also resets the quality, so
  // jpeg_set_quality comes after.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    const uint8_t* src = pixels + stride * info.next_scanline;
    for (int x = 0; x < width; ++x) {
      row[static_cast<size_t>(x) * 3 + 0] = src[static_cast<size_t>(x) * channels + 0];
      row[static_cast<size_t>(x) * 3 + 1] = src[static_cast<size_t>(x) * channels + 1];
      row[static_cast<size_t>(x) * 3 + 2] = src[static_cast<size_t>(x) * channels + 2];
    }
    JSAMPROW rows[1] = {row.data()};
    // Advances next_scanline, which ends the loop.
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // outSize is final only after jpeg_finish_compress has flushed.
  std::vector<uint8_t> bytes(out, out + outSize);
  std::free(out);
  return bytes;
}

std::vector<uint8_t> EncodeToJPG(const Texture& texture, int quality) {
  if (texture.rgba.empty()) return {};
  return EncodeJpeg(texture.rgba.data(), texture.rgba.size(), texture.width, texture.height, 4, quality);
}

}  // namespace vantor
