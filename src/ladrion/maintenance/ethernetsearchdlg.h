#pragma once
// The IDE's opener of the controller search: the search on the IDE's link, with the models' names.

#include "ladrion/shell/dialogregistry.h"

#include "baslet/widgets/link/ethernetsearchdlg.h"

// The range scan on the IDE's link, the PLC column from the configuration tables.
void UseIdeLink(CEthernetSearchDlg& dialog);
// The search as its openers run it: TCP is the selected link kind while the dialog runs and the previous
// kind after it. args.results in: "linkIp", "localIp" (addresses, first octet highest), "extraSeconds";
// out after OK with a row clicked: "address".
int RunEthernetSearch(DialogArgs& args);
void RegisterEthernetSearchDialog();
