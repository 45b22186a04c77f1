// PNG and JPEG decoding for pictures fetched over HTTP.
#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include "vantor/net/HttpClient.h"

namespace vantor {
namespace {

// Reads the header first and the pixels second, through libpng's simplified interface. `out` is
// changed only on success.
bool DecodePng(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string* error) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  // libpng checks the version and refuses the image without it.
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
    if (error) *error = image.message;
    return false;
  }
  // Makes libpng convert every PNG to four bytes a pixel. PNG_IMAGE_SIZE depends on it, so it is
  // set first: 2 by 3 pixels need 24 bytes.
  image.format = PNG_FORMAT_RGBA;
  // Pictures over 16k on a side are refused before anything is allocated.
  if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 16384) {
    png_image_free(&image);
    if (error) *error = "picture size out of range";
    return false;
  }
  std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    if (error) *error = image.message;
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int>(image.width);
  out.height = static_cast<int>(image.height);
  out.rgba = std::move(pixels);
  return true;
}

struct JpegError {
  // Must stay the first member, because OnJpegError casts the pointer to it back to the whole
  // struct.
  jpeg_error_mgr base;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

// Replaces libjpeg's default handler, which exits the process. libjpeg does not expect this to
// return, so it jumps back into DecodeJpeg.
void OnJpegError(j_common_ptr info) {
  auto* err = reinterpret_cast<JpegError*>(info->err);
  (*info->err->format_message)(info, err->message);
  std::longjmp(err->jump, 1);
}

bool DecodeJpeg(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string* error) {
  jpeg_decompress_struct info;
  JpegError err;
  info.err = jpeg_std_error(&err.base);
  err.base.error_exit = &OnJpegError;
  // Declared before setjmp, so that a jump back does not skip its destructor.
  std::vector<uint8_t> pixels;
  if (setjmp(err.jump)) {
    if (error) *error = err.message;
    jpeg_destroy_decompress(&info);
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
  jpeg_read_header(&info, TRUE);
  // Takes effect only between reading the header and starting the decoder.
  info.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&info);
  if (info.output_width == 0 || info.output_height == 0 || info.output_width > 16384 || info.output_height > 16384) {
    jpeg_destroy_decompress(&info);
    if (error) *error = "picture size out of range";
    return false;
  }
  size_t stride = static_cast<size_t>(info.output_width) * 4;
  pixels.resize(stride * info.output_height);
  // Each call moves output_scanline on by the rows it read. At 100 pixels wide the stride is 400,
  // so row 3 starts at byte 1200.
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = pixels.data() + stride * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  out.width = static_cast<int>(info.output_width);
  out.height = static_cast<int>(info.output_height);
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  out.rgba = std::move(pixels);
  return true;
}

}  // namespace

// Chooses the decoder by the leading bytes alone. The lengths are tested first, so empty or very
// short input ends in the error.
bool DecodeImage(const std::vector<uint8_t>& bytes, DecodedImage& out, std::string* error) {
  static const uint8_t kPng[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPng, 8) == 0) return DecodePng(bytes, out, error);
  if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return DecodeJpeg(bytes, out, error);
  if (error) *error = "neither PNG nor JPEG";
  return false;
}

}  // namespace vantor
