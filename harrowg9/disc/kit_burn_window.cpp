/*
 * Holds the one burn window factory of the process and turns kit codes into words for that window.
 * Opening a window calls the factory installed last, so installing has to come before the burn
 * that wants a window. The capability text asks the kit about its selected device, so a device
 * must be selected first.
 */
#include "harrowg9/disc/kit_burn_window.h"

#include <iterator>
#include <utility>

#include "harrowg9/disc/mc_cd_burner.h"

namespace harrowg9 {

namespace {

KitBurnWindowFactory& Factory() {
  static KitBurnWindowFactory factory;
  return factory;
}

struct CapabilityName {
  int code;
  const char* name;
};

constexpr CapabilityName kWriteCapabilityNames[] = {
    {kKitWritesCdR, "CD-R"},
    {kKitWritesCdRw, "CD-RW"},
    {kKitWritesDvdRam, "DVD-RAM"},
    {kKitWritesDvdDashR, "DVD-R"},
    {kKitWritesDvdDashRw, "DVD-RW"},
    {kKitWritesDvdPlusR, "DVD+R"},
    {kKitWritesDvdPlusRw, "DVD+RW"},
    {kKitWritesDvdPlusRDualLayer, "DVD+R Dual Layer"},
    {kKitWritesHdDvdR, "HD DVD-R"},
    {kKitWritesHdDvdRam, "HD DVD-RAM"},
    {kKitWritesBluRay, "Blu-ray media"},
    {kKitWritesBluRayRewritable, "Blu-ray Rewritable media"},
};

// The state number is the index: state 1 gives " Writing ". A name put in the middle would shift
// those after it. The spaces belong to the text.
constexpr const char* kStateNames[] = {" Idle ",
                                       " Writing ",
                                       " Erasing ",
                                       " Background Formating ",
                                       " Closing Track ",
                                       " Preparing ",
                                       " Aborting ",
                                       " Importing Session ",
                                       " Burn Error, Aborting ",
                                       " Verifying Disc ",
                                       " Closing Disc ",
                                       " Generating Smart References "};

}  // namespace

void SetKitBurnWindowFactory(KitBurnWindowFactory factory) { Factory() = std::move(factory); }

// An empty std::function throws when called, so it is tested first.
std::unique_ptr<KitBurnWindow> OpenKitBurnWindow(platform::HWND owner) {
  return Factory() ? Factory()(owner) : nullptr;
}

// Names follow the table's order, not the device's. It takes no lock itself.
std::string KitSupportedTypesText() {
  std::string text;
  for (const CapabilityName& capability : kWriteCapabilityNames) {
    if (!Kit().HasCapability(capability.code)) continue;
    if (!text.empty()) text += ", ";
    text += capability.name;
  }
  return text.empty() ? "Unknown Media Type or No Burning Ability" : text;
}

// A state outside the table, negative ones included, gives an empty text.
std::string KitStateText(int state) {
  return state >= 0 && state < static_cast<int>(std::size(kStateNames)) ? kStateNames[state] : std::string();
}

}  // namespace harrowg9
