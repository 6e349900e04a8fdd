/*
 * Looks up language keys by exact, case-sensitive name in two constant tables that share one
 * linear search. A miss is handled differently by the two lookups: a family name comes back
 * unchanged, while a model name gives an empty string.
 */
#include "dobrin/modelkeys.h"

#include <array>

namespace dobrin {

namespace {

struct KeyOf {
    const char16_t* name;
    const char16_t* key;
};

// The array size is written by hand: more rows than it states fail to compile, fewer leave entries
// with null pointers at the end.
constexpr std::array<KeyOf, 9> kFamilies = {{
    {u"Series_MR410", u"3962300"},
    {u"Series_PX", u"3962301"},
    {u"PX-S", u"3962302"},
    {u"Series_MR900", u"3962303"},
    {u"Series_MR600", u"3962304"},
    {u"Series_MR700", u"3962305"},
    {u"Series_DT62", u"3962306"},
    {u"PX-B", u"3962307"},
    {u"PX-P", u"3962308"},
}};

constexpr std::array<KeyOf, 15> kDescriptions = {{
    {u"MR410", u"3962310"},
    {u"PX6K", u"3962311"},
    {u"PX8", u"3962312"},
    {u"MR935", u"3962313"},
    {u"MR620", u"3962314"},
    {u"PX8Q", u"3962315"},
    {u"PX6T", u"3962316"},
    {u"MR752", u"3962317"},
    {u"DT62-145", u"3962318"},
    {u"MR934", u"3962319"},
    {u"MR933", u"3962320"},
    {u"MR918", u"3962321"},
    {u"PX6", u"3962322"},
    {u"PX9", u"3962323"},
    {u"MR740", u"3962324"},
}};

template <size_t N> const char16_t* Find(const std::array<KeyOf, N>& table, const QString& name) {
    // The first match wins, so a later row repeating a name would not be reached.
    for (const KeyOf& entry : table) {
        if (name == QStringView(entry.name))
            return entry.key;
    }
    return nullptr;
}

} // namespace

QString FamilyKey(const QString& family) {
    const char16_t* key = Find(kFamilies, family);
    return key ? QString::fromUtf16(key) : family;
}

QString DescriptionKey(const QString& model) {
    const char16_t* key = Find(kDescriptions, model);
    return key ? QString::fromUtf16(key) : QString();
}

} // namespace dobrin
