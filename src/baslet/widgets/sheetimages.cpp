// The navigation images of the property sheets (resource 431): category, open category, selected page and
// page, 16 by 16 each.
#include "baslet/widgets/propertysheet.h"

#include <QPixmap>

namespace {

// clang-format off
const char* const kCategory[] = {
    "16 16 4 1", ". c None", "k c #505050", "y c #F2C94C", "o c #D9A521",
    "................",
    "................",
    ".kkkkk..........",
    "koooook.........",
    "kyyyyyykkkkkkkk.",
    "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.",
    "kyyyyyyyyyyyyyk.",
    "kkkkkkkkkkkkkkk.",
    "................",
    "................",
    "................"};

// An XPM picture: the first string gives width, height, number of colours and characters per
// pixel, then come the colours, then one string per pixel row. A row of another length, or a
// letter without a colour line, breaks the picture. The '.' pixels are transparent.
const char* const kCategoryOpen[] = {
    "16 16 4 1", ". c None", "k c #505050", "y c #F7DC84", "o c #D9A521",
    "................",
    "................",
    ".kkkkk..........",
    "koooook.........",
    "kooooookkkkkkk..",
    "kooookkkkkkkkkkk",
    "koookyyyyyyyyyyk",
    "koookyyyyyyyyyk.",
    "kookyyyyyyyyyyk.",
    "kookyyyyyyyyyk..",
    "kokyyyyyyyyyyk..",
    "kokyyyyyyyyyk...",
    "kkkkkkkkkkkkk...",
    "................",
    "................",
    "................"};

// The same pixel rows as kPage in other colours. Here k and g share one colour but stay separate
// letters, so the rows of both pictures can be kept alike.
const char* const kPageSelected[] = {
    "16 16 4 1", ". c None", "k c #2B5797", "w c #DCE8FA", "g c #2B5797",
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkwk...",
    "..kwgggggwkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................"};

// A change to the outline or text lines here belongs in kPageSelected too, or the page changes
// shape when it is selected.
const char* const kPage[] = {
    "16 16 4 1", ". c None", "k c #606060", "w c #FFFFFF", "g c #A0A0A0",
    "................",
    "..kkkkkkkkk.....",
    "..kwwwwwwwkk....",
    "..kwwwwwwwkwk...",
    "..kwgggggwkkkk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kwgggggggwwk..",
    "..kwwwwwwwwwwk..",
    "..kkkkkkkkkkkk..",
    "................"};
// clang-format on

} // namespace

// Needs a running GUI application, since it makes a QPixmap. The icon is built anew on each call.
QIcon CPropertySheet::SheetImage(int index) {
    // The position in this array is the index callers pass: 2 gives the selected page.
    static const char* const* const images[] = {kCategory, kCategoryOpen, kPageSelected, kPage};
    // Indexes such as -1 or 4 give a null icon rather than a read outside the array.
    if (index < 0 || index >= int(std::size(images)))
        return {};
    return QIcon(QPixmap(images[index]));
}
