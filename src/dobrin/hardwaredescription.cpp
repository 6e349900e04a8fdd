/*
 * Parses the XML hardware definition of a controller into lookup tables. Parse rejects text that
 * is not XML or has another root; after that nothing fails, and a missing section leaves its table
 * empty. Numeric sections go through NumberChildren and coded text sections through CodedChildren,
 * while address ranges, value limits, interrupts and run errors are read in place. The result is
 * handed out as a shared const object, so its users can only read it.
 */
#include "dobrin/hardwaredescription.h"

#include "dobrin/xmlpath.h"

namespace dobrin {

namespace {

// Children whose text is a number, by name; others are left out.
QMap<QString, quint32> NumberChildren(const pugi::xml_node& parent) {
    QMap<QString, quint32> values;
    for (pugi::xml_node child : parent.children()) {
        if (child.type() != pugi::node_element)
            continue;
        // Of two children with the same name the later one wins, because insert replaces the
        // value.
        if (auto v = ToNumber(NodeText(child)))
            values.insert(NodeName(child), quint32(*v));
    }
    return values;
}

// Children named prefix + code ("State_1", "Type_14") with a text value.
QMap<int, QString> CodedChildren(const pugi::xml_node& parent, const QString& prefix) {
    QMap<int, QString> values;
    for (pugi::xml_node child : parent.children()) {
        const QString name = NodeName(child);
        if (!name.startsWith(prefix))
            continue;
        // What follows the prefix must be a number: "State_1" is stored under 1, while a name with
        // any other ending is skipped.
        if (auto code = ToNumber(name.mid(prefix.size())))
            values.insert(int(*code), NodeText(child));
    }
    return values;
}

} // namespace

std::shared_ptr<const CHardwareDescription> CHardwareDescription::Parse(const QString& text) {
    pugi::xml_document doc;
    if (!ParseXml(text, doc))
        return nullptr;
    const pugi::xml_node root = doc.document_element();
    if (NodeName(root) != QLatin1String("HARDWAREDEF"))
        return nullptr;

    auto desc = std::make_shared<CHardwareDescription>();
    desc->strModuleName = NodeText(root.child("ModuleName"));
    desc->strDefMainModule = NodeText(root.child("DefMainModule"));
    desc->strCPUVersion = NodeText(root.child("CPUVersion"));
    desc->capability = NumberChildren(root.child("ZqmCapability"));
    desc->progLimit = NumberChildren(root.child("ProgLimit"));
    desc->character = NumberChildren(root.child("ModCharacter"));

    // A range needs both addresses; without either one the kind is left out entirely. NumberSystem
    // falls back to 10 when absent.
    for (pugi::xml_node kind : root.child("SoftElement").children()) {
        const auto first = ChildNumber(kind, "StartAddr");
        const auto last = ChildNumber(kind, "EndAddr");
        if (kind.type() != pugi::node_element || !first || !last)
            continue;
        // Element names are stored in upper case here and in the two sections below, so lookups
        // have to use upper case too.
        desc->ranges.insert(NodeName(kind).toUpper(),
                            {int(*first), int(*last), int(ChildNumber(kind, "NumberSystem").value_or(10))});
    }
    for (pugi::xml_node element : root.child("ReadOnlyElement").children())
        if (element.type() == pugi::node_element)
            desc->readOnly.insert(NodeName(element).toUpper());
    for (pugi::xml_node element : root.child("SpecRegisterRange").children()) {
        const auto lower = ChildNumber(element, "Min");
        const auto upper = ChildNumber(element, "Max");
        // A limit with only one bound is dropped, and the element then has no limit at all.
        if (lower && upper)
            desc->valueLimits.insert(NodeName(element).toUpper(), {*lower, *upper});
    }

    const pugi::xml_node ints = root.child("IntTable");
    // Without an IntTable or a HasPriority value the interrupts count as having no priority.
    desc->bHasPriority = ChildNumber(ints, "HasPriority").value_or(0) != 0;
    for (pugi::xml_node event : ints.children("Int")) {
        const auto id = ToNumber(QString::fromUtf8(event.attribute("id").value()));
        // The id is the key of the table, so an event without a numeric one cannot be stored.
        if (!id)
            continue;
        // An event that says nothing about its use counts as usable, with priority 0.
        desc->interrupts.insert(int(*id), {ChildNumber(event, "InUse").value_or(1) != 0,
                                           int(ChildNumber(event, "Priority").value_or(0)),
                                           NodeText(event.child("Description"))});
    }

    const pugi::xml_node info = root.child("ZqmRunInfoCode");
    for (pugi::xml_node error : info.child("RunError").children()) {
        const QString name = NodeName(error);
        if (!name.startsWith(QLatin1String("ID_")))
            continue;
        // Skips the three characters of "ID_", so "ID_12" is stored under 12. Level and
        // description are kept as text.
        if (auto code = ToNumber(name.mid(3)))
            desc->runErrors.insert(int(*code),
                                   {NodeText(error.child("level")), NodeText(error.child("desc"))});
    }
    // The four code tables are kept apart because the same number can occur in each: State_1 of
    // the run states and State_1 of the battery states are different entries.
    desc->runStates = CodedChildren(info.child("RunState"), QStringLiteral("State_"));
    desc->batteryStates = CodedChildren(info.child("BatteryState"), QStringLiteral("State_"));
    desc->expModTypes = CodedChildren(info.child("ExpModType"), QStringLiteral("Type_"));
    desc->commModTypes = CodedChildren(info.child("CommModType"), QStringLiteral("Type_"));
    return desc;
}

} // namespace dobrin
