/*
 * Works out what a channel name means, without talking to the controller. ChannelForTypedName
 * handles an edited name: it looks among the project variables first, then takes the text as an
 * element address and asks ElementChannelType for a type that suits both the register and the
 * channel's former type. ChannelTypeChoices describes the same register families as a list of
 * choices, so a family or limit changed in one of the two has to be changed in the other. Nothing
 * is remembered between calls.
 */
#include "tools/common/channelnames.h"

#include "tools/common/elementwrite.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/elements/symbolnameparser.h"

#include <QStringList>

namespace {

QString BeforeHash(const QString& name) {
    const qsizetype hash = name.indexOf(u'#');
    return hash < 0 ? name : name.left(hash);
}

bool OneOf(int type, std::initializer_list<int> types) {
    return std::find(types.begin(), types.end(), type) != types.end();
}

} // namespace

QString ChannelDisplayName(const tagOscilloElem& channel) {
    const QString& name = channel.strName;
    // Tested before the axis form, so a variable whose own name resembles an axis channel is still
    // shown as a variable.
    if (name.contains(u'#'))
        return BeforeHash(name);
    if (!IsAxisChannelName(name))
        return name;
    const tagAxisParameter* item = FindAxisParameter(channel.wAxisParam);
    if (!item)
        return name;
    // mid(4) drops the letters AXIS: AXIS12 with a parameter called Speed is shown as
    // Axis12(Speed).
    return u"Axis"_qs + name.mid(4) + u'(' + QString::fromLatin1(item->name) + u')';
}

// The result points into variables, so it is good only while that list lives and is not changed.
const tagOscilloElem* FindProjectVariable(const QList<tagOscilloElem>& variables, const QString& name) {
    const QString wanted = BeforeHash(name);
    for (const tagOscilloElem& variable : variables) {
        if (BeforeHash(variable.strName).compare(wanted, Qt::CaseInsensitive) == 0)
            return &variable;
    }
    return nullptr;
}

int ElementChannelType(const QString& letters, int number, int previous) {
    static const QStringList kBits = {u"X"_qs, u"Y"_qs, u"M"_qs, u"S"_qs, u"SM"_qs};
    if (kBits.contains(letters))
        return ZQM_DATA_BOOL;
    // Has to stand before the general C test. C200 that was INT becomes DINT here, while C199 that
    // was DINT falls through to the next test and becomes INT.
    if (letters == u"C"_qs && number >= 200)
        return OneOf(previous, {ZQM_DATA_BOOL, ZQM_DATA_DINT, ZQM_DATA_REAL}) ? previous : ZQM_DATA_DINT;
    if (letters == u"C"_qs || letters == u"T"_qs)
        return OneOf(previous, {ZQM_DATA_BOOL, ZQM_DATA_INT}) ? previous : ZQM_DATA_INT;
    if (letters == u"D"_qs || letters == u"R"_qs || letters == u"W"_qs)
        return OneOf(previous, {ZQM_DATA_INT, ZQM_DATA_DINT, ZQM_DATA_REAL}) ? previous : ZQM_DATA_INT;
    if (letters == u"SD"_qs)
        return OneOf(previous, {ZQM_DATA_INT, ZQM_DATA_DINT}) ? previous : ZQM_DATA_INT;
    return 0;
}

QString ChannelTypeChoices(const tagOscilloElem& channel) {
    const QString name = channel.strName.toUpper();
    if (name.contains(u'#') || IsAxisChannelName(name))
        return QString();
    const CSymbolNameParser parser(name);
    const QString letters = parser.GetRegName().toUpper();
    if (letters == u"C"_qs)
        return parser.GetRegOffset() >= 200 ? u"BOOL|DINT|REAL"_qs : u"BOOL|INT"_qs;
    if (letters == u"T"_qs)
        return u"BOOL|INT"_qs;
    if (letters == u"D"_qs || letters == u"R"_qs || letters == u"W"_qs)
        return u"INT|DINT|REAL"_qs;
    if (name.startsWith(u"SD"_qs))
        return u"INT|DINT"_qs;
    return QString();
}

std::optional<tagOscilloElem> ChannelForTypedName(const QString& text, const tagOscilloElem& channel,
                                                  const QList<tagOscilloElem>& variables) {
    if (text.isEmpty() || text.compare(BeforeHash(channel.strName), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    tagOscilloElem result = channel;
    // The copy keeps the rest of the channel, such as its colour; the axis code is cleared because
    // the result is no axis channel.
    result.wAxisParam = 0;
    // Variables win over elements: a project variable called D10 hides the register D10.
    if (const tagOscilloElem* variable = FindProjectVariable(variables, text)) {
        // A variable without a type ends the search here; its name is not tried as an address.
        if (variable->dwDataType == 0)
            return std::nullopt;
        result.strName = variable->strName;
        result.dwDataType = variable->dwDataType;
        return result;
    }
    const QString name = text.toUpper();
    QString letters;
    // The dot is tested separately because IsWritableAddress accepts word bits. The call also
    // fills letters for the type lookup below.
    if (name.contains(u'.') || !IsWritableAddress(name, &letters))
        return std::nullopt;
    const int type =
        ElementChannelType(letters, CSymbolNameParser(name).GetRegOffset(), int(channel.dwDataType));
    if (type == 0)
        return std::nullopt;
    result.strName = name;
    result.dwDataType = quint32(type);
    return result;
}
