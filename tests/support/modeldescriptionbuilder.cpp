/*
 * Collects a custom model's ranges, limits, characters and interrupts, then writes them as one XML
 * text for the real hardware reader. The setters change only the stored state and return the
 * builder, so calls can be chained in whatever order reads best. HardwareText turns that state
 * into XML without changing it, and CreateHardware hands a freshly written text to the factory. A
 * setter called after CreateHardware therefore shows only in the text of the next call.
 */
#include "modeldescriptionbuilder.h"

#include "dobrin/dobrinfactory.h"

#include <QXmlStreamWriter>

namespace {

// Replaces the value of a known key in place and appends a new key at the end, so each key stays
// unique and the list keeps the order of first setting, which a QMap would sort away.
// SetRange("D", 0, 99) on a new builder turns D from 0-7999 into 0-99 without a second D element.
template <typename List, typename Value> void Upsert(List& list, const QString& key, const Value& value) {
    for (auto& entry : list) {
        if (entry.first == key) {
            entry.second = value;
            return;
        }
    }
    list.append({key, value});
}

// An unknown key changes nothing. A key set again after its removal goes to the end of the list,
// not back to its old place.
template <typename List> void Erase(List& list, const QString& key) {
    list.removeIf([&key](const auto& entry) { return entry.first == key; });
}

// The map's keys become the element names, in sorted order, so a name must be one that XML allows
// as a tag.
void WriteNumbers(QXmlStreamWriter& w, const QString& section, const QMap<QString, quint32>& values) {
    w.writeStartElement(section);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        w.writeTextElement(it.key(), QString::number(it.value()));
    w.writeEndElement();
}

} // namespace

ModelDescriptionBuilder::ModelDescriptionBuilder() {
    // The bounds are plain numbers whatever the base: 255 here is X377 in octal.
    SetRange(QStringLiteral("X"), 0, 255, 8);
    SetRange(QStringLiteral("Y"), 0, 255, 8);
    SetRange(QStringLiteral("M"), 0, 7999);
    SetRange(QStringLiteral("LM"), 0, 63);
    SetRange(QStringLiteral("SM"), 0, 511);
    SetRange(QStringLiteral("S"), 0, 1023);
    SetRange(QStringLiteral("T"), 0, 255);
    SetRange(QStringLiteral("C"), 0, 255);
    SetRange(QStringLiteral("D"), 0, 7999);
    SetRange(QStringLiteral("Z"), 0, 15);
    SetRange(QStringLiteral("V"), 0, 63);
    SetRange(QStringLiteral("SD"), 0, 511);
    // Starts each field at 0 instead of leaving it out, so that a missing element comes only from
    // RemoveCharacter.
    for (const QString& name : ModCharacterFieldNames())
        m_characters.append({name, 0});
}

ModelDescriptionBuilder& ModelDescriptionBuilder::SetModuleName(const QString& name) {
    m_moduleName = name;
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::SetRange(const QString& letters, int nFirst, int nLast,
                                                           int nBase) {
    // Upper case on both setting and removing lets "d" and "D" reach the same entry.
    Upsert(m_ranges, letters.toUpper(), Range{nFirst, nLast, nBase});
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::RemoveRange(const QString& letters) {
    Erase(m_ranges, letters.toUpper());
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::SetCharacter(const QString& name, quint32 value) {
    // Names are matched as given, with case: a different spelling adds another element instead of
    // changing the existing one.
    Upsert(m_characters, name, value);
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::RemoveCharacter(const QString& name) {
    Erase(m_characters, name);
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::SetCapability(const QString& name, quint32 value) {
    // Capabilities start empty, unlike the characters, so one that was never set has no element at
    // all.
    m_capability[name] = value;
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::SetProgLimit(const QString& name, quint32 value) {
    m_progLimit[name] = value;
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::AddReadOnly(const QString& element) {
    m_readOnly.append(element.toUpper());
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::SetValueLimit(const QString& element, qint64 lower,
                                                                qint64 upper) {
    m_valueLimits[element.toUpper()] = {lower, upper};
    return *this;
}

ModelDescriptionBuilder& ModelDescriptionBuilder::AddInterrupt(int id, const BuilderInterrupt& event) {
    // A second event with the same id replaces the first, and the table comes out in ascending
    // order of id.
    m_interrupts[id] = event;
    return *this;
}

QString ModelDescriptionBuilder::HardwareText() const {
    QString text;
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("HARDWAREDEF"));
    w.writeTextElement(QStringLiteral("ModuleName"), m_moduleName);
    w.writeTextElement(QStringLiteral("CPUVersion"), QStringLiteral("RT2.0"));
    // This section and ProgLimit are left out whole when nothing was set; the other sections are
    // written even when empty.
    if (!m_capability.isEmpty())
        WriteNumbers(w, QStringLiteral("ZqmCapability"), m_capability);
    w.writeStartElement(QStringLiteral("SoftElement"));
    for (const auto& [letters, range] : m_ranges) {
        w.writeStartElement(letters);
        // Both bounds are written in decimal, with the base only stated beside them: the default X
        // gives 0, 255 and 8.
        w.writeTextElement(QStringLiteral("StartAddr"), QString::number(range.nFirst));
        w.writeTextElement(QStringLiteral("EndAddr"), QString::number(range.nLast));
        w.writeTextElement(QStringLiteral("NumberSystem"), QString::number(range.nBase));
        w.writeEndElement();
    }
    w.writeEndElement();
    if (!m_progLimit.isEmpty())
        WriteNumbers(w, QStringLiteral("ProgLimit"), m_progLimit);
    w.writeStartElement(QStringLiteral("ReadOnlyElement"));
    // The tag name alone carries the information: AddReadOnly("sd5") gives an empty element named
    // SD5.
    for (const QString& element : m_readOnly)
        w.writeEmptyElement(element);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("SpecRegisterRange"));
    for (auto it = m_valueLimits.cbegin(); it != m_valueLimits.cend(); ++it) {
        w.writeStartElement(it.key());
        w.writeTextElement(QStringLiteral("Min"), QString::number(it->first));
        w.writeTextElement(QStringLiteral("Max"), QString::number(it->second));
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("IntTable"));
    w.writeTextElement(QStringLiteral("HasPriority"), QStringLiteral("0"));
    for (auto it = m_interrupts.cbegin(); it != m_interrupts.cend(); ++it) {
        w.writeStartElement(QStringLiteral("Int"));
        w.writeAttribute(QStringLiteral("id"), QString::number(it.key()));
        w.writeTextElement(QStringLiteral("InUse"), it->bInUse ? QStringLiteral("1") : QStringLiteral("0"));
        w.writeTextElement(QStringLiteral("Priority"), QString::number(it->nPriority));
        w.writeTextElement(QStringLiteral("Description"), it->strDescription);
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("ModCharacter"));
    for (const auto& [name, value] : m_characters)
        w.writeTextElement(name, QString::number(value));
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return text;
}

IHardwareDobrin* ModelDescriptionBuilder::CreateHardware() const {
    return dobrin::CDobrinFactory::CreateHardwareFromText(HardwareText());
}
