/*
 * Renders glyphs of one outline font into one-bit images through FreeType, keeping the FreeType
 * library and face behind the opaque Handles struct so the header needs no FreeType includes. The
 * constructor creates the library and then the face, and the destructor frees both in the reverse
 * order. render sets the pixel size on every call, loads the glyph from its outline with
 * monochrome hinting, renders it one bit deep and copies the packed bitmap into a GlyphImage.
 * Every nonzero FreeType error becomes std::runtime_error through check.
 */
#include "fontgen/renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace tessel::pcl {

struct FaceRenderer::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;
};

namespace {

void check(FT_Error error, const char* what) {
  if (error != 0)
    throw std::runtime_error(std::string("FreeType: ") + what + " failed");
}

GlyphImage copy_mono_bitmap(const FT_GlyphSlot slot) {
  const FT_Bitmap& bitmap = slot->bitmap;
  GlyphImage image(static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows));
  image.left = slot->bitmap_left;
  image.top = slot->bitmap_top;
  for (int y = 0; y < image.height; ++y) {
    // pitch is the byte count of one row. Each byte packs eight pixels with the leftmost in the
    // high bit, so x = 10 reads byte 1 under the mask 0x80 >> 2 = 0x20.
    const unsigned char* row = bitmap.buffer + y * bitmap.pitch;
    for (int x = 0; x < image.width; ++x)
      image.set(x, y, (row[x / 8] & (0x80 >> (x % 8))) != 0);
  }
  return image;
}

}  // namespace

FaceRenderer::FaceRenderer(const std::string& font_path) : handles_(new Handles) {
  try {
    check(FT_Init_FreeType(&handles_->library), "initialisation");
    check(FT_New_Face(handles_->library, font_path.c_str(), 0, &handles_->face),
          ("opening " + font_path).c_str());
  } catch (...) {
    // The face was never created here, so only the library is freed; handles_ is deleted by hand
    // because the destructor does not run when a constructor throws.
    if (handles_->library != nullptr) FT_Done_FreeType(handles_->library);
    delete handles_;
    throw;
  }
}

FaceRenderer::~FaceRenderer() {
  FT_Done_Face(handles_->face);
  FT_Done_FreeType(handles_->library);
  delete handles_;
}

bool FaceRenderer::has_glyph(char32_t code_point) const {
  return FT_Get_Char_Index(handles_->face, code_point) != 0;
}

RenderedGlyph FaceRenderer::render(char32_t code_point, const RenderStyle& style) const {
  FT_Face face = handles_->face;
  // The size is set on every call because the one face is shared and each call may bring a
  // different style.
  check(FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(style.x_ppem),
                           static_cast<FT_UInt>(style.y_ppem)),
        "setting the pixel size");
  // The font's own hints, in the mode meant for one-bit output, keep stems
  // whole pixels wide and line up heights across glyphs.
  check(FT_Load_Char(face, code_point, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP),
        "loading a glyph");
  check(FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO), "rendering a glyph");
  RenderedGlyph result;
  result.image = copy_mono_bitmap(face->glyph);
  // The advance is in 26.6 fixed point, so dividing by 64 truncates to whole pixels: 650 gives 10.
  result.advance = static_cast<int>(face->glyph->advance.x / 64);
  return result;
}

}  // namespace tessel::pcl
