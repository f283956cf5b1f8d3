// A bitmap font description over the test font's picture.
#include "FuzzSupport.h"

#include "stage/assets/BitmapFont.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Called for its effect: the first call copies the pictures and sets the resource folder
    // before the parser runs.
    fuzz::scratch();
    std::string why;
    stage::RefPtr<stage::BitmapFont> font = stage::BitmapFont::parse(fuzz::text(data, size), "fuzz.fnt", why);
    // A rejected input gives a null font. The advance doubles as kerning's second code, so the
    // input chooses it.
    if (font)
        for (uint32_t code : {uint32_t('0'), uint32_t('9'), uint32_t(0x4e00)})
            if (const stage::Glyph* glyph = font->glyph(code)) font->kerning(code, uint32_t(glyph->xAdvance));
    return fuzz::done();
}
