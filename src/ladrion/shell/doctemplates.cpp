/*
 * Joins a fixed table of editor rows with the document factories that editors hand in, and
 * registers the result with the document manager. SetTemplateDocument only stores a factory under
 * its row's index; the manager learns of it at the next RegisterDocTemplates. The index is the key
 * throughout, because several rows share a resource, a filter and an extension.
 */
#include "ladrion/shell/doctemplates.h"

#include "ladrion/shell/childframe.h"

#include "platform/widgets/docmanager.h"

#include <map>

namespace {

// The registration type id and the type name end every template's strings (the file-type registration
// reads them).
#define TEMPLATE_STRINGS(name, filter, ext)                                                                  \
    "\n" name "\n" name "\n" filter "\n" ext "\nLadrion.Document\n" name

// The leading newline leaves the first field empty. Row 1 yields the seven fields "", "LD", "LD",
// "LD(*.ld)", ".ld", "Ladrion.Document" and "LD".
const std::vector<DocTemplateRow> kRows = {
    {7, "CCrossRefTblView", 185, TEMPLATE_STRINGS("Cross", "Cross(*.crs)", ".crs")},
    {10, "CCRTUsageView", 185, TEMPLATE_STRINGS("Cross", "Cross(*.crs)", ".crs")},
    {4, "CDBView", 183, TEMPLATE_STRINGS("DB", "DB(*.db)", ".db")},
    {3, "CGVTView", 184, TEMPLATE_STRINGS("GVT", "GVT(*.gvt)", ".gvt")},
    {0, "CILView", 182, TEMPLATE_STRINGS("IL", "IL(*.IL)", ".IL")},
    {1, "CLDView", 130, TEMPLATE_STRINGS("LD", "LD(*.ld)", ".ld")},
    {6, "CElemMonViewNew", 186, TEMPLATE_STRINGS("Mon", "Mon(*.cmt)", ".cmt")},
    {11, "CElemGraphicMonView", 417, TEMPLATE_STRINGS("Graph", "Graph(*.graph)", ".graph")},
    {2, "CSFCView", 181, TEMPLATE_STRINGS("SFC", "SFC(*.sfc)", ".sfc")},
    {12, "CModListView", 456, TEMPLATE_STRINGS("Mod", "Mod(*.mod)", ".mod")},
    {13, "CEtherCATView", 456, TEMPLATE_STRINGS("Mod", "Mod(*.mod)", ".mod")},
    {14, "CCanopenView", 456, TEMPLATE_STRINGS("Mod", "Mod(*.mod)", ".mod")},
    {16, "CCustomVarView", 456, TEMPLATE_STRINGS("Mod", "Mod(*.mod)", ".mod")},
    {17, "CFbVarView", 456, TEMPLATE_STRINGS("Mod", "Mod(*.mod)", ".mod")},
    {18, "CSTView", 182, TEMPLATE_STRINGS("IL", "IL(*.IL)", ".IL")},
    {19, "CProjectCompareView", 374, TEMPLATE_STRINGS("MDI", "MDI(*.mdi)", ".mdi")},
};

#undef TEMPLATE_STRINGS

std::map<int, CDocTemplate::DocumentFactory>& Documents() {
    static std::map<int, CDocTemplate::DocumentFactory> documents;
    return documents;
}

} // namespace

const std::vector<DocTemplateRow>& DocTemplateTable() {
    return kRows;
}

// Null for an index without a row. The table is constant, so a returned pointer stays valid.
const DocTemplateRow* FindDocTemplateRow(int index) {
    for (const DocTemplateRow& row : kRows) {
        if (row.index == index)
            return &row;
    }
    return nullptr;
}

void SetTemplateDocument(int index, CDocTemplate::DocumentFactory factory) {
    if (FindDocTemplateRow(index))
        Documents()[index] = std::move(factory);
}

void RegisterDocTemplates() {
    for (const DocTemplateRow& row : kRows) {
        // Removed before the factory is looked at, so a repeated call makes no duplicate and a row
        // whose factory was emptied since loses its template.
        GetDocManager().RemoveDocTemplate(row.index);
        auto it = Documents().find(row.index);
        // An empty function stored for the row counts as no document.
        if (it == Documents().end() || !it->second)
            continue;
        GetDocManager().AddDocTemplate(std::make_unique<CDocTemplate>(
            row.index, row.resource, QString::fromLatin1(row.strings), it->second,
            QString::fromLatin1(row.viewClass), [] { return new CChildFrame; }));
    }
}
