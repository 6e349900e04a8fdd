#pragma once
// The IDE's document templates: one row per project file type that has an editor (index = file type,
// view class, resource, template strings), all with the child frame CChildFrame. Each
// editor gives the document factory of its row before start-up registers the templates:
//
//   SetTemplateDocument(FILE_TYPE_LD, [] { return new CLDDoc; });   // and RegisterViewClass("CLDView", ...)
//
// RegisterDocTemplates then adds the templates of every row with a document, in the order of the table.
// File types without a row (5, 8, 9, 15, above 19) never have a template.

#include "platform/widgets/doctemplate.h"

#include <QString>

#include <vector>

struct DocTemplateRow {
    int index;
    const char* viewClass;
    int resource;
    const char* strings; // the template strings, fields separated by '\n'
};

// Every row in the order of registration.
const std::vector<DocTemplateRow>& DocTemplateTable();
const DocTemplateRow* FindDocTemplateRow(int index);

// Gives the row of the index its document factory (an index without a row is ignored).
void SetTemplateDocument(int index, CDocTemplate::DocumentFactory factory);
// Adds the template of every row whose document is known, in table order; a second call replaces them.
void RegisterDocTemplates();
