/*
 * Checks the cantonal MK line in one of three variants, chosen once by SetVariant. For MK-GR,
 * Prepare looks up the insurer number in field 9, and rule 308 relies on that result. Check then
 * runs the variant rules, the reserved-field family for fields 13 to 29, and the case rules, and
 * adds the counters to the case. onProcessData announces a finished line to a buffer or to
 * standard output when the profile asks for it.
 */
#include "RecordMK.h"

#include <cstdio>

#include "Checks.h"
#include "RecordMB.h"
#include "ValueLists.h"

namespace kv {
namespace {

using R = RecordMK;

// An empty field is never reported as off-list, because emptiness has its own rules.
bool NotIn(const R& r, int f, const ValueList& list) { return !r.Empty(f) && !InList(r.F(f), list); }

// The MK-GR rules apply to category "A" cases from delivery year 2013 on.
bool Applies(const R& r) { return r.GR() && r.Year() >= 2013 && r.Case().Is(5, "A"); }
// Psychiatry and rehabilitation cases need not give the DRG fields.
bool OutsidePsyReha(const R& r) { return !InList(r.Case().F(23), _3_HKST_PSY_REHA); }
// Fields 5, 6, 7, 8 and 11 use this form; psychiatry and rehabilitation cases are exempt from the
// empty-field warning.
bool EmptyOutsidePsyReha(const R& r, int f) { return Applies(r) && OutsidePsyReha(r) && r.Empty(f); }
bool EmptyWhereApplies(const R& r, int f) { return Applies(r) && r.Empty(f); }

// Text that is not all digits counts as outside before any value is compared. Example: field 2
// "69999999" is below 70000000 and fires.
bool NumberOutside(const R& r, int f, int low, int high) {
    return Applies(r) && !r.Empty(f) && (!IsDigits(r.F(f)) || r.Value(f) < low || r.Value(f) > high);
}
// The same pattern for decimals, with 0 as the lower bound.
bool DecimalOutside(const R& r, int f, double high) {
    return Applies(r) && !r.Empty(f) &&
           (!IsDecimal(r.F(f)) || r.DecimalValue(f) < 0.0 || r.DecimalValue(f) > high);
}

}  // namespace

// Cantonal dataset: message, counter, condition, correction (correction mode only).
const Rule<RecordMK> RecordMK::variantRules[] = {
    // automatic
    {284, Error,   [](const R& r) { return r.Automatic() && r.Empty(1); }},
    {285, Error,   [](const R& r) { return r.Automatic() && NotIn(r, 1, _26_KANTON); }},
    // MK-LU
    {286, Error,   [](const R& r) { return r.LU() && r.Empty(1); }},
    {287, Error,   [](const R& r) { return r.LU() && r.Empty(2); }},
    {288, Error,   [](const R& r) { return r.LU() && r.Empty(3); }},
    {289, Error,   [](const R& r) { return r.LU() && NotIn(r, 1, _6_KTLU); }},
    {290, Error,   [](const R& r) { return r.LU() && !r.Case().Empty(3) && !InList(r.Case().F(3), _6_KTLU); }},
    {291, Error,   [](const R& r) {
         // For MK-LU, field 1 must equal the text of MB field 3 whenever both are given.
         return r.LU() && !r.Case().Empty(3) && !r.Empty(1) && !r.Case().Is(3, r.F(1));
     }},
    // MK-GR
    {292, Warning, [](const R& r) { return EmptyWhereApplies(r, 1); }},
    {293, Error,   [](const R& r) { return Applies(r) && NotIn(r, 1, _26_KANTON); }},
    {294, Warning, [](const R& r) { return EmptyWhereApplies(r, 2); }},
    {295, Error,   [](const R& r) { return NumberOutside(r, 2, 70000000, 89999999); }},
    {296, Warning, [](const R& r) { return EmptyWhereApplies(r, 3); }},
    {297, Error,   [](const R& r) { return Applies(r) && !r.Empty(3) && !r.Is(3, "1.0"); }},
    {298, Warning, [](const R& r) { return EmptyWhereApplies(r, 4); }},
    {299, Error,   [](const R& r) { return Applies(r) && !r.Empty(4) && !IsDigitsOrUpper(r.F(4)); }},
    {300, Warning, [](const R& r) { return EmptyOutsidePsyReha(r, 5); }},
    {301, Warning, [](const R& r) { return EmptyOutsidePsyReha(r, 6); }},
    {302, Error,   [](const R& r) { return Applies(r) && NotIn(r, 6, _8_SDRG_VERSION); }},
    {303, Warning, [](const R& r) { return EmptyOutsidePsyReha(r, 7); }},
    {304, Warning, [](const R& r) { return DecimalOutside(r, 7, 9999.0); }},
    {305, Warning, [](const R& r) { return EmptyOutsidePsyReha(r, 8); }},
    {306, Error,   [](const R& r) { return NumberOutside(r, 8, 0, 9999); }},
    {307, Warning, [](const R& r) { return EmptyWhereApplies(r, 9); }},
    {308, Warning, [](const R& r) {
         // "9999" always fires. Any other value fires only if the VSNR lookup from Prepare did not
         // find it and it is also missing from the fixed list.
         return Applies(r) && !r.Empty(9) && (r.Is(9, "9999") || (!r.vsnr.found && !InList(r.F(9), _5_VSNR)));
     }},
    {309, Warning, [](const R& r) { return EmptyWhereApplies(r, 10); }},
    {310, Error,   [](const R& r) { return NumberOutside(r, 10, 0, 99999); }},
    {311, Warning, [](const R& r) { return EmptyOutsidePsyReha(r, 11); }},
    {312, Error,   [](const R& r) { return DecimalOutside(r, 11, 999999.0); }},
    {313, Warning, [](const R& r) { return EmptyWhereApplies(r, 12); }},
    {314, Error,   [](const R& r) { return Applies(r) && r.Len(12) > 50; }},
    {315, Error,   [](const R& r) { return Applies(r) && !r.Empty(12) && !IsDigitsOrUpper(r.F(12)); }},
};

// 316 to 332: MK-GR fields 13 to 29 hold something.
const FamilyRule<RecordMK> RecordMK::reservedFields = {
    316, Warning, [](const R& r, int n) { return Applies(r) && !r.Empty(kMKFirstReserved + n); }};

// Run after the variant and reserved rules. The correction of 334 writes "1" into MB field 9.
const Rule<RecordMK> RecordMK::caseRules[] = {
    {333, Error,   [](const R& r) { return r.DischargeOutsidePeriod(); }},
    {334, Error,   [](const R& r) { return r.Case().Is(9, "0"); }, [](R& r) { r.caseRecord->SetField(9, "1"); }},
};

// The vsnr entry is bound to its table and to slot 9 here, so that Prepare can look it up later.
RecordMK::RecordMK(int correction, const EngineProfile& engineProfile)
    : SupplementaryRecord(kKindMK, 20, kMKSlots, correction, engineProfile) {
    vsnr.table = kVsnrTable;
    vsnr.slot = SlotRef(9);
}

RecordMK::~RecordMK() = default;

// Code 2 MK-LU with 6 fields, code 3 MK-GR with 30; any other code is the automatic variant,
// whose first line may fill 20 fields (the loader then takes each line's own count).
void RecordMK::SetVariant(int v) {
    // Example: SetVariant(2) gives MK-LU with 6 fields, and SetVariant(7) falls back to the
    // automatic variant with 20.
    variant_ = (v == kMKLU || v == kMKGR) ? v : kMKAutomatic;
    fieldCount = variant_ == kMKLU ? 6 : variant_ == kMKGR ? 30 : 20;
}

void RecordMK::Prepare() {
    // Only MK-GR uses the lookup, and only when one is attached; otherwise vsnr.found is left
    // untouched.
    if (GR() && lookup) lookup->LookupCode(vsnr);
}

void RecordMK::onProcessData() {
    if (profile.announceCantonalLines) {
        static constexpr const char kAnnouncement[] = "RecordMK.onProcessData\n";
        // With a buffer attached, the text is appended to it rather than printed.
        if (announcements)
            announcements->append(kAnnouncement);
        else
            std::fputs(kAnnouncement, stdout);
    }
}

void RecordMK::Check() {
    BeginCheck();
    RunRules(*this, variantRules);
    // n runs from 0 to 16, so fields 13 to 29 map to messages 316 to 332.
    for (int n = 0; n < kMKReservedCount; ++n)
        if (reservedFields.condition(*this, n)) Raise(reservedFields.counter, reservedFields.base + n);
    RunRules(*this, caseRules);
    AddCountersToCase();
}

}  // namespace kv
