// The comments of the system elements that the IDE, the controller simulator and the CANopen master give a
// meaning to, one table per model.

#include "modeltables.h"

#include <string>
#include <vector>

namespace modelgen {

namespace {

struct SystemElement {
    const char* element;
    const char* commentKey; // a key of the IDE's language table
};

const std::vector<SystemElement> kEveryModel = {
    {"SM0", "3962340"},   {"SM1", "3962341"},   {"SM2", "3962342"},  {"SM3", "3962343"},
    {"SM11", "3962344"},  {"SM12", "3962345"},  {"SM13", "3962346"}, {"SM14", "3962347"},
    {"SM67", "3962348"},  {"SD1", "3962349"},   {"SD3", "3962350"},  {"SD10", "62109"},
    {"SD11", "62111"},    {"SD12", "62110"},    {"SD20", "3962350"}, {"SD30", "3962352"},
    {"SD50", "3962350"},  {"SD51", "3962350"},  {"SD52", "3962350"}, {"SD53", "3962350"},
    {"SD67", "3962353"},  {"SD68", "3962354"},  {"SD69", "3962355"}, {"SD170", "3962356"},
    {"SD171", "3962357"}, {"SD172", "3962358"},
};

// The registers of the CANopen master, in models that run one on the main unit.
const std::vector<SystemElement> kCanopenMaster = {
    {"SD347", "3962360"}, {"SD348", "3962361"}, {"SD349", "3962362"}, {"SD350", "3962363"},
    {"SD351", "3962364"}, {"SD352", "3962365"}, {"SD354", "3962366"}, {"SD355", "3962367"},
    {"SD356", "3962368"}, {"SD357", "3962369"}, {"SD358", "3962370"}, {"SD359", "3962371"},
    {"SD360", "3962371"}, {"SD361", "3962372"}, {"SD362", "3962373"}, {"SD363", "3962374"},
    {"SD365", "3962375"}, {"SD366", "3962376"},
};

} // namespace

std::string SystemElementTable(Model model) {
    std::string table = "\xEF\xBB\xBF";
    const auto add = [&table](const std::vector<SystemElement>& rows) {
        for (const SystemElement& row : rows)
            table += std::string(row.element) + ',' + row.commentKey + "\r\n";
    };
    add(kEveryModel);
    if (ModelCharacter(model, "CanOnMain").value_or(0) != 0)
        add(kCanopenMaster);
    return table;
}

} // namespace modelgen
