// The ladder side of the project compare: two compare copies of a unit, aligned row by row with their
// differences marked, shown in two read-only views that scroll together; and the views' stepping from
// difference to difference.

#include "ladrion/ladder/ldview.h"

#include "ladrion/workspace/comparedetailview.h"

#include "baslet/core/projectrecords.h"
#include "baslet/ladder/lddata.h"
#include "baslet/ladder/ldelement.h"

#include <memory>

bool CLDView::StepToDifference(bool forward) {
    CLDDoc* doc = GetLDDoc();
    if (!doc)
        return false;
    // The key orders cells by row first, then by column.
    const uint32_t key = uint32_t(m_cursor.nRow) * CLDElement::m_nMapFactor + uint32_t(m_cursor.nCol);
    auto* partner = qobject_cast<CLDView*>(GetPartner());
    CLDElementPtr best = doc->FindMarkedElem(key, forward);
    if (partner && partner->GetLDDoc()) {
        const CLDElementPtr other = partner->GetLDDoc()->FindMarkedElem(key, forward);
        // Each pane offers its own nearest difference, and the one closer to the cursor wins: the
        // smaller key going forward, the larger going back. On equal keys the own element stays.
        if (other &&
            (!best || (forward ? other->GetKey() < best->GetKey() : other->GetKey() > best->GetKey())))
            best = other;
    }
    if (!best)
        return false;
    // Takes the key apart again into row and column. Both panes get the same cell, which works
    // because their rows are aligned.
    const tagCoordinate cell(int(best->GetKey() / CLDElement::m_nMapFactor),
                             int(best->GetKey() % CLDElement::m_nMapFactor));
    SetFocusCell(cell, true);
    if (partner)
        partner->SetFocusCell(cell, true);
    return true;
}

void RegisterLadderComparePanes() {
    RegisterCompareCodePanes(FILE_TYPE_LD, [](const tagFileProp& own, const tagFileProp& other) {
        auto left = std::make_unique<CLDDoc>();
        auto right = std::make_unique<CLDDoc>();
        // Set before loading, so that the documents are already compare copies when LoadFromFile
        // runs.
        for (CLDDoc* doc : {left.get(), right.get()})
            doc->SetCompareCopy(true);
        // If either file fails to load, the smart pointers delete both documents and the pair
        // stays empty.
        if (!left->LoadFromFile(own.strPath) || !right->LoadFromFile(other.strPath))
            return ComparePanePair{};
        left->GetLDData()->m_LVTList.UpdateCompareData(right->GetLDData()->m_LVTList);
        left->GetLDData()->UpdateCompareData(right->GetLDData());
        // The variable lists must be fetched here, while left and right still hold the documents;
        // the release() calls below leave both pointers null.
        ComparePanePair pair{new CLDView, new CLDView, left->GetLVTList(), right->GetLVTList()};
        for (auto [view, doc] :
             {std::pair{pair.left, left.release()}, std::pair{pair.right, right.release()}}) {
            auto* ladder = static_cast<CLDView*>(view);
            doc->AddView(ladder);
            ladder->SetCompare(true);
            // The compare copy goes with its view.
            doc->setParent(ladder);
            doc->MarkAllChanged(true);
        }
        // Each view needs the other as its partner, since StepToDifference searches and moves both
        // panes from whichever one it is called on.
        static_cast<CLDView*>(pair.left)->SetPartner(static_cast<CLDView*>(pair.right));
        static_cast<CLDView*>(pair.right)->SetPartner(static_cast<CLDView*>(pair.left));
        return pair;
    });
}
