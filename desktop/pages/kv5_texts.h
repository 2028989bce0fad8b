#pragma once
// The program's bilingual text table: every text the user sees that differs by language, by id,
// with a German and a French column. The pages and the main window take their texts from here.
#include <QString>

namespace kv5::pages {

// True for every language but German ('d').
inline bool IsFrench(char language) { return language != 'd'; }

// Entry id of the text table in the language; an id without an entry gives "".
QString Text(int id, char language);

// Column label of a main-cost-centre index: 0 "Total", 1..14 "M000".."M990", 15 "Andere"/"Autres".
QString CostCentreLabel(int index, char language);

// Number of cost-centre indices (0 the total, 1 to 15 the groups).
inline constexpr int kCostCentres = 16;

}  // namespace kv5::pages
