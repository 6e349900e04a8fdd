/*
 * Reads module supply values from an XML power table that stays in memory as the parsed document.
 * Create parses the text and checks the root; every query then walks from the root to a series, to
 * one of its two groups and to the module entries. Group is the shared step and gives a null node
 * for an unknown series or group, which the callers turn into 0. The "PRE_" prefix is removed from
 * names handed out and put back when a module is looked up.
 */
#include "dobrin/ferrowdobrin.h"

#include "dobrin/xmlpath.h"

namespace dobrin {

namespace {

const QString kPrefix = QStringLiteral("PRE_");

// Module names of a group without the "PRE_" prefix, in table order.
QStringList ModuleNames(const pugi::xml_node& group) {
    QStringList names;
    for (pugi::xml_node module : group.children()) {
        const QString name = NodeName(module);
        // Elements without the prefix are not modules and are skipped.
        if (module.type() == pugi::node_element && name.startsWith(kPrefix))
            names << name.mid(kPrefix.size());
    }
    return names;
}

// A missing or non-numeric child counts as 0, so it does not make the query fail.
int Value(const pugi::xml_node& module, const char* child) {
    return int(ChildNumber(module, child).value_or(0));
}

} // namespace

CFerrowDobrin* CFerrowDobrin::Create(const QString& table) {
    auto* reader = new CFerrowDobrin;
    // The document is parsed straight into the reader, so the reader has to exist first and is
    // deleted again when the text or its root does not fit.
    if (!ParseXml(table, reader->m_doc) ||
        NodeName(reader->m_doc.document_element()) != QLatin1String("Modules")) {
        delete reader;
        return nullptr;
    }
    return reader;
}

void CFerrowDobrin::Release() {
    delete this;
}

// pugixml returns a null node when child is called on a null node, so an unknown series needs no
// test of its own.
pugi::xml_node CFerrowDobrin::Group(const QString& series, const char* group) const {
    const QByteArray name = series.toUtf8();
    if (name.isEmpty())
        return {};
    return m_doc.document_element().child(name.constData()).child(group);
}

int CFerrowDobrin::GetSeriesList(QStringList& series) {
    series.clear();
    for (pugi::xml_node node : m_doc.document_element().children())
        if (node.type() == pugi::node_element)
            series << NodeName(node);
    return 1;
}

int CFerrowDobrin::GetMainModuleList(const QString& series, QStringList& modules) {
    const pugi::xml_node group = Group(series, "MainModule");
    if (!group)
        return 0;
    modules = ModuleNames(group);
    return 1;
}

int CFerrowDobrin::GetExtendModuleList(const QString& series, QStringList& modules) {
    const pugi::xml_node group = Group(series, "ExtendModule");
    if (!group)
        return 0;
    modules.clear();
    for (QString name : ModuleNames(group)) {
        // The _M and _E entries of one module become a single name: PRE_A_M and PRE_A_E give A
        // once. GetAmpValue searches for the exact table name, so there the suffix has to be part
        // of the module name.
        if (name.endsWith(QLatin1String("_M")) || name.endsWith(QLatin1String("_E")))
            name.chop(2);
        if (!modules.contains(name))
            modules << name;
    }
    return 1;
}

int CFerrowDobrin::GetAmpValue(int nMode, const QString& series, const QString& module, int& nValue1,
                               int& nValue2, int& nValue3, int& nValue4) {
    // Mode 1 means a main module; every other value is looked up among the extension modules.
    const pugi::xml_node group = Group(series, nMode == 1 ? "MainModule" : "ExtendModule");
    const QByteArray name = (kPrefix + module).toUtf8();
    const pugi::xml_node entry = group.child(name.constData());
    if (!entry)
        return 0;
    nValue1 = Value(entry, "GND_5V");
    nValue2 = Value(entry, "GND_24V");
    // Only main modules report Power, in the fourth value. An extension with 150 for GND_24V
    // answers 150 in both the second and third values and 0 in the fourth.
    if (nMode == 1) {
        nValue3 = 0;
        nValue4 = Value(entry, "Power");
    } else {
        // The table has no separate other-supply value: each entry (_M or _E) answers its own 24 V.
        nValue3 = nValue2;
        nValue4 = 0;
    }
    return 1;
}

} // namespace dobrin
