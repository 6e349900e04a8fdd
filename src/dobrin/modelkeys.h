#pragma once
// Language keys of the installed models' families and descriptions: the identifier text of a model library
// names its family by a word of its own ("Series_MR900", "PX-S"), which the IDE's language table does not
// hold.

#include <QString>

namespace dobrin {

// The family key of the identifier's last field; the field itself for a family the table does not know.
QString FamilyKey(const QString& family);
// The description key of the model named by the identifier's first field; empty for another model.
QString DescriptionKey(const QString& model);

} // namespace dobrin
