// Side-by-side alignment of two versions of a ladder unit for the project comparison: blank and
// placeholder rows make equal rows meet, and every element's display state carries its status.
#include "baslet/core/myersdiff.h"
#include "baslet/ladder/lddata.h"

#include <QByteArray>

#include <algorithm>
#include <type_traits>

namespace {

// Comparison status in the low bits of the display state.
constexpr uint8_t kStatusChanged = 1;
constexpr uint8_t kStatusOnlyHere = 2;
constexpr uint8_t kStatusOnlyOther = 3;
constexpr uint8_t kStatusBits = 0x0E;
constexpr uint8_t kColourBits = 0x0F;
// Display states of the rows that the alignment inserts.
constexpr uint8_t kStateBlankRow = 128;
constexpr uint8_t kStateCommentForOther = 194;
constexpr uint8_t kStateCommentForThis = 195;
constexpr uint8_t kInsertedBit = 0x80;

const QString kCommentToken = QStringLiteral("C");

// Appends an element's token of its row's line: flag 0 writes an output as one token, otherwise whole,
// and a parameter box sets flag to its row span.
void AppendToken(const CLDElement& elem, uint32_t& flag, QString& out) {
    if (elem.IsOutput()) {
        if (flag == 0) {
            out += QLatin1Char('O');
            return;
        }
        elem.AppendWholeInstruction(out);
        if (elem.m_bHasParam)
            flag = static_cast<uint32_t>(elem.m_nRowSpan);
        return;
    }
    switch (elem.m_eType) {
    case CLDElement::HLine:
        out += QLatin1Char('H');
        break;
    case CLDElement::VLine:
        out += QLatin1Char('V');
        break;
    case CLDElement::BlockComm:
        out += kCommentToken;
        break;
    default:
        elem.AppendWholeInstruction(out);
    }
}

void SetStatus(CLDElement* elem, uint8_t status) {
    elem->m_byState = static_cast<uint8_t>((elem->m_byState & ~kColourBits) | status);
}

} // namespace

template <class Ptr> void CLDData::RowElems(int row, std::vector<Ptr>& elems) const {
    elems.clear();
    VisitRow(row, [&elems](const CLDElementPtr& elem) {
        if constexpr (std::is_pointer_v<Ptr>)
            elems.push_back(elem.get());
        else
            elems.push_back(elem);
        return !EndsRow(*elem);
    });
}

template <class Ptr>
void CLDData::RowTokens(const std::vector<Ptr>& elems, QStringList& tokens, uint32_t& flag) {
    tokens.clear();
    tokens.reserve(static_cast<qsizetype>(elems.size()));
    for (const Ptr& elem : elems) {
        QString token;
        AppendToken(*elem, flag, token);
        tokens.append(std::move(token));
    }
}

void CLDData::GetRowElem(int row, std::vector<CLDElementPtr>* elems, QStringList& tokens,
                         uint32_t& flag) const {
    std::vector<CLDElementPtr> local;
    std::vector<CLDElementPtr>& found = elems != nullptr ? *elems : local;
    RowElems(row, found);
    RowTokens(found, tokens, flag);
}

void CLDData::GetAllName(QStringList& names) const {
    int64_t boxEnd = -1;
    std::vector<CLDElement*> elems; // the map holds them meanwhile
    names.reserve(names.size() + static_cast<qsizetype>(m_nEndRow) + 1);
    for (int64_t row = 0; row <= static_cast<int64_t>(m_nEndRow); ++row) {
        uint32_t flag = 1;
        RowElems(static_cast<int>(row), elems);
        // The line is written in place: a string for each token and their join would cost more than
        // the line difference that reads them.
        QString line;
        line.reserve(static_cast<qsizetype>(elems.size()) * 8);
        for (size_t i = 0; i < elems.size(); ++i) {
            if (i > 0)
                line += QLatin1Char(' ');
            AppendToken(*elems[i], flag, line);
        }
        if (flag > 1)
            boxEnd = row + flag;
        if (!elems.empty())
            names.append(std::move(line));
        else if (row < boxEnd)
            names.append(QStringLiteral("E%1").arg(boxEnd - row)); // a row covered by a parameter box
        else
            names.append(QStringLiteral("E"));
    }
}

struct CLDData::tagMarkBuffers {
    // The rows' elements (the maps hold them meanwhile), and the other diagram's elements since the
    // last common token.
    std::vector<CLDElement*> mine, theirs, unmatched;
};

int CLDData::UpdateCompareData(CLDData* other) {
    ClearElemModify();
    other->ClearElemModify();

    // Rows: the other diagram's lines first, this one's second.
    QStringList mine;
    QStringList theirs;
    GetAllName(mine);
    other->GetAllName(theirs);
    CMyersDiff diff;
    if (!diff.SetStringArr(theirs, mine))
        return 0;
    QByteArray result;
    diff.GetCmpResult(result);

    // The rows to open in each diagram, gathered first and opened at once: each opening would move
    // every row below it again.
    std::vector<tagRowInsert> mineInserts, theirInserts;
    int t = 0, o = 0;   // rows in this and the other diagram, inserted rows included
    int ti = 0, oi = 0; // lines of the two name lists
    int pending = 0;    // rows this diagram is ahead of the other (negative: behind)
    bool fits = true;
    const auto settle = [&] {
        if (pending > 0) {
            theirInserts.push_back({o, pending, kStateBlankRow, 0});
            o += pending;
        } else if (pending < 0) {
            mineInserts.push_back({t, -pending, kStateBlankRow, 0});
            t += -pending;
        }
        pending = 0;
    };
    for (const char code : result) {
        if (code == CMyersDiff::DIFF_SECOND_ONLY) {
            if (ti >= mine.size()) {
                fits = false;
                break;
            }
            if (mine[ti++] != kCommentToken) {
                ++t;
                ++pending;
                continue;
            }
            settle();
            theirInserts.push_back({o, 1, kStateCommentForOther, 1});
        } else if (code == CMyersDiff::DIFF_FIRST_ONLY) {
            if (oi >= theirs.size()) {
                fits = false;
                break;
            }
            if (theirs[oi++] != kCommentToken) {
                ++o;
                --pending;
                continue;
            }
            settle();
            mineInserts.push_back({t, 1, kStateCommentForThis, 1});
        } else {
            ++ti;
            ++oi;
            settle();
        }
        ++t;
        ++o;
    }

    InsertLines(mineInserts);
    other->InsertLines(theirInserts);
    if (!fits)
        return -1;

    const int rows = std::max(t, o);
    tagMarkBuffers buffers;
    for (int row = 0; row <= rows; ++row) {
        if (MarkRow(*other, row, buffers) < 0)
            return -1;
    }
    return 1;
}

namespace {

// Marks two elements that the alignment pairs.
void MarkPair(CLDElement* a, CLDElement* b) {
    if (a->m_eType != b->m_eType || a->m_bVLine != b->m_bVLine ||
        a->m_strText.compare(b->m_strText, Qt::CaseInsensitive) != 0) {
        a->m_byState |= kStatusChanged;
        b->m_byState |= kStatusChanged;
    }
    if (a->m_eType == CLDElement::BlockComm && b->m_eType == CLDElement::BlockComm) {
        a->m_nRowSpan = b->m_nRowSpan = std::max(a->m_nRowSpan, b->m_nRowSpan);
        if (a->m_byState & kInsertedBit) {
            SetStatus(a, kStatusOnlyOther);
            SetStatus(b, kStatusOnlyOther);
        } else if (b->m_byState & kInsertedBit) {
            SetStatus(a, kStatusOnlyHere);
            SetStatus(b, kStatusOnlyHere);
        }
    }
}

} // namespace

int CLDData::MarkRow(CLDData& other, int row, tagMarkBuffers& buffers) {
    std::vector<CLDElement*>& mineElems = buffers.mine;
    std::vector<CLDElement*>& theirElems = buffers.theirs;
    RowElems(row, mineElems);
    other.RowElems(row, theirElems);
    if (mineElems.empty() && theirElems.empty())
        return 1;
    // A token is made of the kind and the text alone: rows whose elements agree in both have equal
    // tokens, and most rows are such, so their tokens are neither written nor compared and no search
    // pairs them.
    const auto pairInTurn = [&mineElems, &theirElems] {
        for (size_t i = 0; i < mineElems.size(); ++i)
            MarkPair(mineElems[i], theirElems[i]);
        return 1;
    };
    if (std::equal(mineElems.begin(), mineElems.end(), theirElems.begin(), theirElems.end(),
                   [](const CLDElement* a, const CLDElement* b) {
                       return a->m_eType == b->m_eType && a->m_strText == b->m_strText;
                   }))
        return pairInTurn();
    QStringList mine, theirs;
    uint32_t flag = 0;
    RowTokens(mineElems, mine, flag);
    RowTokens(theirElems, theirs, flag);
    if (mine == theirs)
        return pairInTurn();
    CMyersDiff diff;
    if (!diff.SetStringArr(theirs, mine))
        return 0;
    QByteArray result;
    diff.GetCmpResult(result);

    size_t ti = 0, oi = 0;
    std::vector<CLDElement*>& unmatched = buffers.unmatched;
    unmatched.clear();
    for (const char code : result) {
        if (code == CMyersDiff::DIFF_SECOND_ONLY) {
            if (ti >= mineElems.size())
                return -1;
            CLDElement* elem = mineElems[ti++];
            if (!unmatched.empty()) {
                // Paired with an element only the other diagram has: a change on both sides.
                unmatched.front()->m_byState &= static_cast<uint8_t>(~kStatusBits);
                unmatched.erase(unmatched.begin());
                elem->m_byState |= kStatusChanged;
            } else {
                elem->m_byState |= kStatusOnlyHere;
            }
        } else if (code == CMyersDiff::DIFF_FIRST_ONLY) {
            if (oi >= theirElems.size())
                return -1;
            CLDElement* elem = theirElems[oi++];
            elem->m_byState |= kStatusOnlyOther;
            unmatched.push_back(elem);
        } else {
            if (ti >= mineElems.size() || oi >= theirElems.size())
                return -1;
            unmatched.clear();
            MarkPair(mineElems[ti++], theirElems[oi++]);
        }
    }
    return 1;
}
