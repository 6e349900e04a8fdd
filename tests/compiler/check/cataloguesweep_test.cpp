// Every instruction entry of the models, against the IL checker. The catalogue and the checker are
// written apart; a line that one allows and the other refuses stops a user on a valid program, and one
// that the checker takes beyond what the entry allows lets an invalid program through.
//
// For each operand the sweep writes one text per operand kind of its mask that the model has (the
// ends of a constant's data type, the first and last element of the model's range, a bit group, a
// word bit, a string), an indexed element for every kind that may carry an index, and for the flag
// bits a label, a pointer variable or a subroutine name; each must pass. The texts of kinds the mask
// lacks, constants and elements just past what the operand holds, and a read-only element written
// must be refused. An operand whose entry allows no text at all (its kinds meet none of its data
// types, or every kind is read-only while it is written) is a fault of the entry itself.

#include "baslet/core/checkresult.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "compiler/check/illinechecker.h"
#include "compiler/check/operandparser.h"
#include "dobrin/dobrintestenv.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QMap>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

using compiler::kFlagLabel;
using compiler::kFlagPointers;
using compiler::kFlagString;
using compiler::kKindConstant;
constexpr quint32 kStringKind = 8388608; // STR
constexpr quint32 kIntegerTypes =
    ZQM_DATA_BOOL | ZQM_DATA_WORD | ZQM_DATA_INT | ZQM_DATA_DWORD | ZQM_DATA_DINT;
const QString kPointerVariable = QStringLiteral("Cursor");
const QString kUnitName = QStringLiteral("Fill");

// Cases still open, by "NAME opN" (operand numbers from 1), with the reason: none at present.
const QMap<QString, QString> kOpen = {};

struct Operand {
    quint32 kinds = 0, indexKinds = 0, types = 0, direction = 0;
    bool optional = false;
    int knMin = 0, knMax = 0; // digits of a bit group the entry fixes (0: none)
    bool Written() const { return direction == 1 || direction == 2; }
    int Digits() const { return knMin > 0 ? knMin : 4; }
};

// One text of an operand, named by the form it stands for ("D", "KNX", "DZ", "label").
struct Form {
    QString name;
    QString text;
};

struct Entry {
    QString name;
    QList<Operand> operands;
};

// Writes operand texts of one model: those an operand's entry allows, and those of the kinds it lacks.
class FormWriter {
public:
    FormWriter(IHardwareDobrin* hardware, IInstructionDobrin* instruction) : m_hardware(hardware) {
        instruction->GetCastTypes(m_kinds);
        for (const tagCastType& kind : m_kinds)
            if (kind.nCast == 5 && kind.strName == kind.strEn + u'D')
                m_indexedByD.insert(kind.strEn);
        m_kinds.removeIf([this](const tagCastType& kind) { return !IsPlain(kind); });
    }

    // The forms an operand allows; faults of the entry itself go to faults, one per kind.
    QList<Form> Allowed(const Operand& op, QStringList& faults) const {
        QList<Form> forms;
        const auto add = [&forms](const QString& name, const QString& text) {
            if (!text.isEmpty() &&
                std::none_of(forms.cbegin(), forms.cend(), [&](const Form& f) { return f.text == text; }))
                forms << Form{name, text};
        };
        for (const tagCastType& kind : m_kinds) {
            if (!(kind.dwType & op.kinds))
                continue;
            // A kind that shares its bit with another (T and TV) counts where one of them fits.
            if (op.types && kind.strName != u"SUB" && !(kind.dwDataType & op.types)) {
                if (!SiblingFits(kind, op.types))
                    faults << kind.strName + QStringLiteral(": data types %1 of the kind meet none of %2")
                                                 .arg(kind.dwDataType)
                                                 .arg(op.types);
                continue;
            }
            if (op.Written() && kind.nRwAttr == 0) {
                faults << kind.strName + QStringLiteral(": read-only kind in a written operand");
                continue;
            }
            if (kind.strName == u"K") {
                for (const QString& constant : Constants(op.types))
                    add(kind.strName, constant);
                continue;
            }
            const QString text = Text(kind, op.Written(), op.Digits());
            if (text.isEmpty()) {
                faults << kind.strName + QStringLiteral(": every element is read-only in a written operand");
                continue;
            }
            add(kind.strName, text);
            if (!kind.strName.startsWith(u"KN") && First(Letters(kind)))
                add(kind.strName + QStringLiteral(" last"),
                    Element(Letters(kind), op.Written(), Wide(kind, op.types)));
            if (!(kind.dwType & op.indexKinds) || kind.strName == u"DXY" || kind.strName == u"STR")
                continue;
            add(kind.strName + u'Z', text + QStringLiteral("Z0"));
            if (!kind.strName.startsWith(u"KN") && m_indexedByD.contains(Letters(kind)))
                add(kind.strName + u'D', text + QStringLiteral("D0"));
        }
        if (op.kinds == kFlagLabel)
            add(QStringLiteral("label"), Label());
        if ((op.kinds & kFlagPointers) && (op.types & ZQM_DATA_POINTER))
            add(QStringLiteral("pointer"), kPointerVariable);
        if ((op.kinds & kFlagString) && !op.Written())
            add(QStringLiteral("string"), QStringLiteral("\"ab\""));
        if (forms.isEmpty() && faults.isEmpty())
            faults << QStringLiteral("mask %1 with data types %2 allows no operand text")
                          .arg(op.kinds)
                          .arg(op.types);
        return forms;
    }

    // Texts the operand refuses: one for every kind of the model that its mask lacks, constants and
    // elements just past what it holds.
    QList<Form> Refused(const Operand& op) const {
        QList<Form> forms;
        for (const tagCastType& kind : m_kinds) {
            if (!(kind.dwType & op.kinds) && kind.strName != u"STR")
                forms << Form{kind.strName,
                              kind.strName == u"K" ? QStringLiteral("K1") : Text(kind, false, op.Digits())};
        }
        // A text is read only, and only where the operand takes text.
        if (op.Written() || !((op.kinds & (kFlagString | kStringKind)) || (op.types & ZQM_DATA_STRING)))
            forms << Form{QStringLiteral("string"), QStringLiteral("\"ab\"")};
        if (!(op.kinds & kFlagLabel))
            forms << Form{QStringLiteral("label"), Label()};
        if (op.kinds & kKindConstant)
            for (const QString& constant : ConstantsPast(op.types))
                forms << Form{constant, constant};
        // Elements of the operand's own kinds just past the model's range, a 32-bit value in the last
        // register, a bit group of too many digits, a read-only element written.
        for (const tagCastType& kind : m_kinds) {
            if (!(kind.dwType & op.kinds) || (op.types && !(kind.dwDataType & op.types)))
                continue;
            const QString letters = Letters(kind);
            int first = 0, last = -1, base = 10;
            if (kind.strName.startsWith(u"KN")) {
                const int most = op.knMax > 0 ? op.knMax : Has32Bits(op.types) ? 8 : 4;
                forms << Form{kind.strName + QStringLiteral(" digits"),
                              QStringLiteral("K%1").arg(most + 1) + Element(letters, false)};
                if (op.knMin > 1)
                    forms << Form{kind.strName + QStringLiteral(" digits"),
                                  QStringLiteral("K%1").arg(op.knMin - 1) + Element(letters, false)};
                continue;
            }
            if (kind.strName == u"DXY" || !m_hardware->GetSoftElementRange(letters, 10, first, last, base))
                continue;
            forms << Form{kind.strName + QStringLiteral(" past"),
                          compiler::ElementAddress(letters, last + 1)};
            if (Wide(kind, op.types))
                forms << Form{kind.strName + QStringLiteral(" half"),
                              compiler::ElementAddress(letters, last)};
            if (op.Written() && !ReadOnly(letters).isEmpty())
                forms << Form{kind.strName + QStringLiteral(" read-only"), ReadOnly(letters)};
        }
        return forms;
    }

private:
    // Kinds written without an index, that the model has elements (or a written form) of.
    bool IsPlain(const tagCastType& kind) const {
        static const QSet<QString> kSpecial = {QStringLiteral("K"), QStringLiteral("STR"),
                                               QStringLiteral("SUB"), QStringLiteral("DXY")};
        return kind.bHasType && kind.nCast != 5 && kind.nCast != 6 &&
               (kSpecial.contains(kind.strName) || First(Letters(kind)));
    }

    static QString Letters(const tagCastType& kind) {
        return kind.strEn.isEmpty() ? kind.strName : kind.strEn;
    }

    bool SiblingFits(const tagCastType& kind, quint32 types) const {
        return std::any_of(m_kinds.cbegin(), m_kinds.cend(), [&](const tagCastType& other) {
            return other.dwType == kind.dwType && (other.dwDataType & types);
        });
    }

    // The text of a kind (not the constant K); empty when every element is read-only and written is set.
    QString Text(const tagCastType& kind, bool written, int digits) const {
        if (kind.strName == u"SUB")
            return kUnitName;
        if (kind.strName == u"STR")
            return QStringLiteral("\"ab\"");
        if (kind.strName == u"DXY")
            return Element(QStringLiteral("D"), written) + QStringLiteral(".1");
        if (kind.strName.startsWith(u"KN"))
            return QStringLiteral("K%1").arg(digits) + Element(kind.strEn, written);
        return Element(Letters(kind), written);
    }

    QString Label() const { return QStringLiteral("P%1").arg(First(QStringLiteral("P")).value_or(0)); }

    // The first element number of a kind, or nothing when the model has no such elements.
    std::optional<int> First(const QString& letters) const {
        int first = 0, last = -1, base = 10;
        if (!m_hardware->GetSoftElementRange(letters, 10, first, last, base) || last < first)
            return std::nullopt;
        return first;
    }

    // True where a 32-bit value or a real of the operand takes two registers of the kind.
    static bool Wide(const tagCastType& kind, quint32 types) {
        const QSet<QString> registers = {QStringLiteral("D"), QStringLiteral("R"),  QStringLiteral("W"),
                                         QStringLiteral("V"), QStringLiteral("SD"), QStringLiteral("Z")};
        return registers.contains(kind.strName) &&
               (types & (ZQM_DATA_DWORD | ZQM_DATA_DINT | ZQM_DATA_REAL)) &&
               !(types & (ZQM_DATA_BOOL | ZQM_DATA_WORD | ZQM_DATA_INT));
    }

    // The first element of a kind that may be written where the operand writes it (with fromEnd the
    // last one, leaving the second register of a wide value); empty when none.
    QString Element(const QString& letters, bool written, std::optional<bool> fromEnd = {}) const {
        int first = 0, last = -1, base = 10;
        if (!m_hardware->GetSoftElementRange(letters, 10, first, last, base))
            return {};
        const int step = fromEnd ? -1 : 1;
        const int start = fromEnd ? last - int(*fromEnd) : first;
        for (int n = start; n >= first && n <= last && std::abs(n - start) < 4096; n += step) {
            const QString address = compiler::ElementAddress(letters, n);
            if (!written || !m_hardware->IsReadOnlyElement(address))
                return address;
        }
        return {};
    }

    // The first read-only element of a kind among the first numbers of its range; empty when none.
    QString ReadOnly(const QString& letters) const {
        auto it = m_readOnly.constFind(letters);
        if (it != m_readOnly.constEnd())
            return *it;
        QString found;
        int first = 0, last = -1, base = 10;
        m_hardware->GetSoftElementRange(letters, 10, first, last, base);
        for (int n = first; n <= last && n < first + 4096 && found.isEmpty(); ++n)
            if (m_hardware->IsReadOnlyElement(compiler::ElementAddress(letters, n)))
                found = compiler::ElementAddress(letters, n);
        m_readOnly.insert(letters, found);
        return found;
    }

    // The integers the data types hold; none when they hold no integer (reals only).
    static std::optional<std::pair<qint64, qint64>> Bounds(quint32 types) {
        if (types && !(types & kIntegerTypes))
            return std::nullopt;
        qint64 low = 0, high = 1;
        if (types & ZQM_DATA_WORD)
            high = 65535;
        if (types & ZQM_DATA_INT)
            low = -32768, high = std::max<qint64>(high, 32767);
        if (types & ZQM_DATA_DWORD)
            high = 4294967295LL;
        if (types & ZQM_DATA_DINT)
            low = -2147483648LL, high = std::max<qint64>(high, 2147483647LL);
        return std::make_pair(low, high);
    }
    static bool Has32Bits(quint32 types) { return types & (ZQM_DATA_DWORD | ZQM_DATA_DINT); }
    static bool Has16Bits(quint32 types) { return types & (ZQM_DATA_WORD | ZQM_DATA_INT); }

    // The ends of what the data types hold, and a real where one is allowed.
    static QStringList Constants(quint32 types) {
        QStringList out;
        if (const auto bounds = Bounds(types))
            out << QStringLiteral("K%1").arg(bounds->first) << QStringLiteral("K%1").arg(bounds->second);
        // A bit pattern fills the width whatever the sign.
        if (Has32Bits(types))
            out << QStringLiteral("HFFFFFFFF");
        else if (Has16Bits(types))
            out << QStringLiteral("HFFFF");
        if (types & ZQM_DATA_REAL)
            out << QStringLiteral("1.5");
        return out;
    }

    // Constants just past what the data types hold; past 32 bits nothing holds them.
    static QStringList ConstantsPast(quint32 types) {
        QStringList out{QStringLiteral("K99999999999")};
        if (const auto bounds = Bounds(types)) {
            out << QStringLiteral("K%1").arg(bounds->first - 1)
                << QStringLiteral("K%1").arg(bounds->second + 1);
            out << (Has32Bits(types) ? QStringLiteral("H1FFFFFFFF") : QStringLiteral("H1FFFF"));
        }
        if (!(types & ZQM_DATA_REAL))
            out << QStringLiteral("1.5");
        return out;
    }

    IHardwareDobrin* m_hardware;
    QList<tagCastType> m_kinds; // the plain ones
    QSet<QString> m_indexedByD; // letters of the kinds a D register may index
    mutable QHash<QString, QString> m_readOnly;
};

QList<Entry> Entries(IInstructionDobrin* instruction) {
    QStringList names;
    instruction->GetAllILOperand(names);
    QList<Entry> entries;
    for (const QString& name : names) {
        tagInstructionInfo info;
        Entry entry{name, {}};
        const QString path =
            QStringLiteral("//INSTRUCTION_DESC/INSTRUCTION/") + name + QStringLiteral("/operand");
        QList<quint32> kinds, indexKinds, types, directions, optional;
        if (!instruction->GetInstructionInfo(name, info) ||
            (info.nOperandNum && (!instruction->GetOperandInputTypes(path, kinds, indexKinds) ||
                                  !instruction->GetOperandTypes(path, types, directions, &optional))))
            return {};
        for (qsizetype i = 0; i < kinds.size(); ++i) {
            Operand op{kinds[i], indexKinds.value(i), types.value(i), directions.value(i),
                       optional.value(i) != 0};
            quint32 flags = 0;
            instruction->GetOperandKnRange(name, int(i), op.knMax, op.knMin, flags);
            entry.operands << op;
        }
        entries << entry;
    }
    return entries;
}

class CatalogueSweepTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CatalogueSweepTest, EntriesAndCheckerAgree) {
    const QString model = QString::fromLatin1(GetParam());
    dobrintest::ModelInterfaces m = dobrintest::OpenModel(model);
    ASSERT_TRUE(m.hardware && m.instruction);
    CCustomVarData globals;
    ASSERT_TRUE(globals.AddVar(kPointerVariable)->SetDataTypeByStr(QStringLiteral("POINTER")));
    compiler::CILLineChecker checker(m.hardware.get(), m.instruction.get());
    checker.SetSymbols(nullptr, &globals, nullptr);
    const FormWriter writer(m.hardware.get(), m.instruction.get());
    const QList<Entry> entries = Entries(m.instruction.get());
    ASSERT_GT(entries.size(), 200);

    QMap<QString, QString> found; // "NAME opN FORM" -> what went wrong
    const auto key = [](const Entry& e, qsizetype operand, const QString& form) {
        return QStringLiteral("%1 op%2 %3").arg(e.name).arg(operand + 1).arg(form);
    };
    for (const Entry& e : entries) {
        QList<QList<Form>> allowed;
        for (qsizetype i = 0; i < e.operands.size(); ++i) {
            QStringList faults;
            allowed << writer.Allowed(e.operands[i], faults);
            for (const QString& fault : faults)
                found.insert(key(e, i, fault.section(u':', 0, 0)), QStringLiteral("entry: ") + fault);
        }
        if (std::any_of(allowed.cbegin(), allowed.cend(), [](const QList<Form>& f) { return f.isEmpty(); }))
            continue;
        // The other end of an element range takes the same text, since both ends name one kind.
        const auto rangeEnds = [&](qsizetype i, qsizetype operand) {
            return operand >= 0 && (i == operand + 1 || i + 1 == operand) &&
                   (e.operands[i].kinds & compiler::kFlagRange) &&
                   (e.operands[operand].kinds & compiler::kFlagRange);
        };
        // The line of the first forms with one operand written in another form (or all operands but
        // the optional ones at the end); valid tells whether the checker must take it.
        const auto check = [&](qsizetype operand, const Form& form, qsizetype count, bool valid) {
            QStringList texts;
            for (qsizetype i = 0; i < count; ++i)
                texts << (i == operand || rangeEnds(i, operand) ? form.text : allowed[i].first().text);
            const QString line = (e.name + u' ' + texts.join(u' ')).trimmed();
            tagCheckResult r;
            if (checker.Check(line, r) != valid)
                found.insert(
                    key(e, operand, form.name),
                    valid ? QStringLiteral("checker refuses \"%1\": %2").arg(line, r.lstMsgCodes.join(u' '))
                          : QStringLiteral("checker takes \"%1\"").arg(line));
        };
        const qsizetype all = e.operands.size();
        check(-1, {}, all, true);
        qsizetype required = all;
        while (required > 0 && e.operands[required - 1].optional)
            --required;
        if (required < all)
            check(-1, {QStringLiteral("required"), {}}, required, true);
        for (qsizetype i = 0; i < all; ++i) {
            for (const Form& form : allowed[i])
                check(i, form, all, true);
            for (const Form& form : writer.Refused(e.operands[i]))
                check(i, form, all, false);
        }
    }
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        EXPECT_TRUE(kOpen.contains(it.key().section(u' ', 0, 1)))
            << qPrintable(model + u' ' + it.key() + QStringLiteral(" -- ") + *it);
}

// One model of every instruction text (MR934, MR933 and MR918 carry MR935's, MR740 MR752's): the
// element sets differ (no R, R without strings, the large series with strings, pointers and function
// blocks, the motion models with W or cams).
INSTANTIATE_TEST_SUITE_P(Models, CatalogueSweepTest,
                         ::testing::Values("MR410", "PX6K", "PX8", "MR935", "MR620", "PX8Q", "PX6T", "MR752",
                                           "DT62-145", "PX6", "PX9"),
                         [](const auto& info) {
                             return QString::fromLatin1(info.param).remove(u'-').toStdString();
                         });

} // namespace
