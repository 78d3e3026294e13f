/*
 * Copies the platform font and overrides it with a control's text attributes.
 */
#include "framework/drawing/text_font_private.h"
#include "framework/text/qt_text.h"

namespace fw {

QFont MakeFont(const TextStyle& style, const QFont& platform, float defaultSize) {
    QFont font = platform;
    if (!style.font.empty() && style.font != "System") {
        font.setFamily(FromBytes(style.font));
    }
    // Zero or negative sizes fall back to defaultSize, such as kButtonTextSize.
    font.setPointSizeF(style.size > 0 ? style.size : defaultSize);
    font.setBold(style.bold);
    font.setItalic(style.italic);
    font.setUnderline(style.underline);
    return font;
}

}  // namespace fw
