/*
 * Turns the XML text of a special module description into plain module records and looks them up
 * by name or identifier. Parse walks the right and then the left section and passes each element
 * to Module, which sorts the children into mode lists, channels, register references and plain
 * numbers. The XML document is dropped after parsing, as the records hold their own copies. The
 * lookups return pointers into the module list, valid only while the description lives and the
 * list is unchanged.
 */
#include "dobrin/extmoduledescription.h"

#include "dobrin/xmlpath.h"

namespace dobrin {

namespace {

QList<ModuleMode> Modes(const pugi::xml_node& list) {
    QList<ModuleMode> modes;
    for (pugi::xml_node item : list.children("item")) {
        // An item without a numeric id takes its position as id: the third item gets 2, because
        // the list holds two entries at that moment.
        const auto id = ToNumber(QString::fromUtf8(item.attribute("id").value()));
        modes.append({quint16(id.value_or(modes.size())), NodeText(item)});
    }
    return modes;
}

// Both children are required; this is what tells a register reference from a plain numeric child.
bool IsRef(const pugi::xml_node& node) {
    return node.child("ID") && node.child("WRAttr");
}

// An ID that is missing or not a number becomes 65535, which BfmRef treats as no register.
BfmRef Ref(const pugi::xml_node& node) {
    return {int(ChildNumber(node, "ID").value_or(65535)), int(ChildNumber(node, "WRAttr").value_or(0))};
}

CModuleDesc Module(const pugi::xml_node& node, bool bLeft) {
    CModuleDesc module;
    module.strName = NodeName(node);
    module.bLeft = bLeft;
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const QString name = NodeName(child);
        // The order of the tests matters: the named lists come first, then references, then
        // numbers. A child that fits none of them is dropped.
        if (name == QLatin1String("InputModals")) {
            module.inModes = Modes(child);
        } else if (name == QLatin1String("OutputModals")) {
            module.outModes = Modes(child);
        } else if (name == QLatin1String("ChBFMDefine")) {
            for (pugi::xml_node ch : child.children()) {
                if (ch.type() != pugi::node_element)
                    continue;
                ModuleChannel channel;
                // A channel that does not state its direction counts as an input.
                channel.bInput = ChildNumber(ch, "IsInCh").value_or(1) != 0;
                for (pugi::xml_node ref : ch.children())
                    if (IsRef(ref))
                        channel.refs.insert(NodeName(ref), Ref(ref));
                // Added even when it has no references, so that a channel's place in the list
                // matches its place in the description.
                module.channels.append(channel);
            }
        } else if (IsRef(child)) {
            module.refs.insert(name, Ref(child));
        } else if (auto value = ToNumber(NodeText(child))) {
            module.values.insert(name, *value);
        }
    }
    // Read after the loop because the children may come in any order. The three numbers also stay
    // in the value map; a missing one gives 0, 255 or -1.
    module.wId = quint16(module.values.value(QStringLiteral("Identifier"), 0));
    module.nType = int(module.values.value(QStringLiteral("ModuleType"), 255));
    module.nPicture = int(module.values.value(QStringLiteral("Picture"), -1));
    return module;
}

} // namespace

// INOUTNUM is returned packed: 8 inputs and 4 outputs give 8 × 256 + 4 = 2052. The fallback is the
// plain number of channels, so 12 described channels give 12.
int CModuleDesc::Count() const {
    auto it = values.constFind(QStringLiteral("INOUTNUM"));
    return it != values.constEnd() ? int(*it) : int(channels.size());
}

// The side is part of the key, since the same identifier may occur on the right and on the left.
// The first match wins.
const CModuleDesc* CSpecModuleDescription::FindById(quint16 wId, bool bLeft) const {
    for (const CModuleDesc& module : modules)
        if (module.wId == wId && module.bLeft == bLeft)
            return &module;
    return nullptr;
}

const CModuleDesc* CSpecModuleDescription::FindByName(const QString& name, bool bLeft) const {
    for (const CModuleDesc& module : modules)
        if (module.strName == name && module.bLeft == bLeft)
            return &module;
    return nullptr;
}

const CModuleDesc* CSpecModuleDescription::FindByName(const QString& name) const {
    const CModuleDesc* module = FindByName(name, false);
    return module ? module : FindByName(name, true);
}

std::shared_ptr<const CSpecModuleDescription> CSpecModuleDescription::Parse(const QString& text) {
    pugi::xml_document doc;
    if (!ParseXml(text, doc))
        return nullptr;
    const pugi::xml_node root = doc.document_element();
    if (NodeName(root) != QLatin1String("Modules"))
        return nullptr;
    auto desc = std::make_shared<CSpecModuleDescription>();
    for (auto [section, left] : {std::pair{"ModuleDefine", false}, std::pair{"LeftModuleDefine", true}})
        for (pugi::xml_node node : root.child(section).children())
            if (node.type() ==
                pugi::node_element) // comments, even whole commented-out modules, carry nothing
                desc->modules.append(Module(node, left));
    return desc;
}

} // namespace dobrin
