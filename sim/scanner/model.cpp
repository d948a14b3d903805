/*
 * Builds the discovery tree and the capabilities document from a Model, and turns posted scan
 * settings into a Settings and back. The tables kModes and kNumbers drive both directions, so the
 * names read and the names written agree. Reading goes in two steps: ReadSettings first checks
 * that the text makes sense, then CanScan holds the result against the same limits that the
 * capabilities announce. Nothing here keeps state, so each call depends on its arguments alone.
 */
#include "sim/scanner/model.h"

#include <algorithm>
#include <charconv>

#include "sim/scanner/xmltext.h"

namespace Sim {
namespace {

using Xml::Element;

// Announced as MinWidth and MinHeight and enforced by CanScan, so the two cannot drift apart.
constexpr uint32_t kMinimumExtent = 8;

// One row ties a mode to its name in the capabilities (colourType) and to the pair that stands for
// it in the settings (colourSpace with bitDepth).
struct ModeNames {
  Mode mode;
  std::string_view colourType, colourSpace, bitDepth;
};
constexpr ModeNames kModes[] = {
    {Mode::BlackAndWhite, "K1", "K", "1"},
    {Mode::Grey, "Gray8", "Gray", "8"},
    {Mode::Colour, "Color8", "Color", "8"},
};

// Pointers to members let ReadSettings fill and WriteSettings print the same fields in one loop. A
// number added here becomes required in posted documents.
constexpr std::pair<const char*, uint32_t Settings::*> kNumbers[] = {
    {"XResolution", &Settings::xResolution},
    {"YResolution", &Settings::yResolution},
    {"XStart", &Settings::left},
    {"YStart", &Settings::top},
    {"Width", &Settings::width},
    {"Height", &Settings::height},
};

// As in <scan:Formats><scan:Format>Raw</scan:Format></scan:Formats>.
std::string List(const std::string& item, const std::vector<std::string_view>& values) {
  // The values go in as they are. Element has to take finished markup as content, so text that may
  // hold special characters must pass through Xml::Escape first, as the model's name does.
  std::string items;
  for (const std::string_view value : values) items += Element(item, value);
  return Element(item + "s", items);
}

// Black and white is raw even on a model with JPEG. ColourEntry announces by this rule and CanScan
// refuses by it, so a change here moves both.
bool OffersJpeg(const Model& model, Mode mode) {
  return model.jpeg && mode != Mode::BlackAndWhite;
}

std::string ColourEntry(const Model& model, const ModeNames& names) {
  std::string entry = Element("scan:ColorType", names.colourType);
  entry +=
      OffersJpeg(model, names.mode) ? List("scan:Format", {"Raw", "Jpeg"}) : List("scan:Format", {"Raw"});
  entry += List("scan:ImageTransform",
                {"ToneMap", names.mode == Mode::BlackAndWhite ? "BwThreshold" : "Sharpening"});
  if (names.mode == Mode::Grey) entry += List("scan:GrayRendering", {"NTSC", "GrayCcdEmulated"});
  return Element("scan:ColorEntry", entry);
}

// Serves the platen and the feeder alike; they differ in extent, in omitted elements and in the
// option that tells when the height is known.
std::string SourceCapabilities(const Model& model, Extent extent, const std::vector<std::string>& omits,
                               std::string_view option) {
  std::string resolutions;
  for (const uint32_t dpi : model.resolutions) {
    resolutions += Element("scan:Resolution",
                           Element("scan:XResolution", dpi) + Element("scan:YResolution", dpi) +
                               Element("scan:NumCcd", 1) + List("scan:ColorType", {"K1", "Gray8", "Color8"}));
  }
  const std::pair<std::string, uint32_t> extents[] = {{"MinWidth", kMinimumExtent},
                                                      {"MinHeight", kMinimumExtent},
                                                      {"MaxWidth", extent.width},
                                                      {"MaxHeight", extent.height}};
  std::string source;
  for (const auto& [name, value] : extents) {
    // The omits are compared without the prefix: "MinWidth" in the list drops scan:MinWidth. This
    // changes the document alone, as CanScan still applies the limit.
    if (!std::ranges::count(omits, name)) source += Element("scan:" + name, value);
  }
  for (const std::string edge : {"Left", "Right", "Top", "Bottom"}) {
    source += Element("scan:Risky" + edge + "Margin", 0);
  }
  // The first and last entries stand for the lowest and highest resolution, which holds because
  // the list is in rising order. It must have at least one entry. With the default model they are
  // 75 and 1200.
  source += Element("scan:MinResolution", model.resolutions.front()) +
            Element("scan:MaxOpticalXResolution", model.resolutions.back()) +
            Element("scan:MaxOpticalYResolution", model.resolutions.back()) +
            Element("scan:SupportedResolutions", resolutions) + List("scan:InputSourceOption", {option});
  return Element("scan:InputSourceCaps", source);
}

// Needs a model with a feeder, since it dereferences model.feeder; Capabilities checks that before
// the call.
std::string FeederCapabilities(const Model& model) {
  std::string feeder = SourceCapabilities(model, *model.feeder, model.feederOmits, "HeightKnownAtEnd") +
                       Element("scan:FeederCapacity", model.feederCapacity);
  std::vector<std::string_view> options{"DetectPaperLoaded", "SelectSinglePage"};
  if (model.duplex) {
    feeder += Element("scan:AdfDuplexer", Element("scan:AdfDuplexMaxWidth", model.feeder->width) +
                                              Element("scan:AdfDuplexMaxHeight", model.feeder->height));
    options.push_back("Duplex");
  }
  return Element("scan:Adf", feeder + List("scan:AdfOption", options));
}

// Takes the text only when the whole of it is a number that fits 32 bits. Empty text, "-1", " 5",
// "12px" and "4294967296" all fail. After "12px" the number already holds 12, so a caller must
// drop it when this returns false.
bool ReadNumber(std::string_view text, uint32_t& number) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  return error == std::errc() && end == text.data() + text.size();
}

// True when an AdfOptions child of the root has a child with exactly this text. The same options
// are written by List in WriteSettings, which wraps scan:AdfOption in scan:AdfOptions.
bool HasFeederOption(const Xml::Node& root, std::string_view option) {
  return std::ranges::any_of(root.children, [&](const Xml::Node& child) {
    return child.name == "AdfOptions" && std::ranges::count(child.children, option, &Xml::Node::text);
  });
}

bool CanScan(const Model& model, const Settings& settings) {
  const bool onPlaten = settings.source == Source::Platen;
  // Has to come before the next line, which dereferences model.feeder for both feeder sources.
  if (!onPlaten && !model.feeder) return false;
  const Extent extent = onPlaten ? model.platen : *model.feeder;
  // In the feeder the height is only a limit: the page ends with the sheet.
  const uint64_t bottom = onPlaten ? uint64_t(settings.top) + settings.height : settings.height;
  // The two resolutions are looked up separately, so 300 by 600 passes on the default model. Sums
  // are made in 64 bits: a left of 4294967295 with a width of 8 would wrap to 7 in 32 bits and
  // pass. On the default platen, 3508 high, a top of 3500 with a height of 8 just fits and a top
  // of 3501 does not.
  return (settings.source != Source::Duplex || model.duplex) &&
         (!settings.jpeg || OffersJpeg(model, settings.mode)) &&
         std::ranges::count(model.resolutions, settings.xResolution) &&
         std::ranges::count(model.resolutions, settings.yResolution) &&
         std::min(settings.width, settings.height) >= kMinimumExtent &&
         uint64_t(settings.left) + settings.width <= extent.width && bottom <= extent.height;
}

}  // namespace

Response DiscoveryTree() {
  constexpr std::pair<const char*, const char*> kResources[] = {
      {"scan:ScanCaps", kCapabilitiesPath},
      {"scan:ScanStatus", kStatusPath},
      {"vesk:wzVeskEventTable", kEventTablePath},
  };
  const std::string revision = Element("dd:Revision", "1.0");
  std::string tree = Element("dd:Version", revision);
  for (const auto& [type, path] : kResources) {
    tree += Element("vesk:SupportedTree",
                    Element("dd:ResourceURI", path) + Element("dd:ResourceType", type) + revision);
  }
  tree += Element("vesk:SupportedIfc", Element("vesk:ManifestURI", "/Scan/ScanJobManifest.xml") +
                                           Element("dd:ResourceType", "vesk:wzVeskScanJobIfc") + revision);
  return Xml::Document("vesk:DiscoveryTree", tree);
}

// The feeder's part is left out altogether when the model has none, and ColorEntries gets one
// entry for each row of kModes.
Response Capabilities(const Model& model) {
  std::string entries;
  for (const ModeNames& names : kModes) entries += ColourEntry(model, names);
  return Xml::Document("scan:ScanCaps",
                       Element("scan:DeviceCaps", Element("scan:ModelName", Xml::Escape(model.name)) +
                                                      Element("scan:DerivativeNumber", 1)) +
                           Element("scan:ColorEntries", entries) +
                           Element("scan:Platen", SourceCapabilities(model, model.platen, model.platenOmits,
                                                                     "HeightKnownAtStart")) +
                           (model.feeder ? FeederCapabilities(model) : ""));
}

std::optional<Settings> ReadSettings(std::string_view document, const Model& model) {
  const std::optional<Xml::Node> root = Xml::Parse(document, "scan:ScanSettings");
  if (!root) return std::nullopt;

  Settings settings;
  for (const auto& [name, field] : kNumbers) {
    if (!ReadNumber(root->TextOf(name), settings.*field)) return std::nullopt;
  }

  // Both texts must match within one row: "Gray" with "8" is Grey, while "Gray" with "1" matches
  // no row and the document is refused.
  const auto names = std::ranges::find_if(kModes, [&](const ModeNames& each) {
    return each.colourSpace == root->TextOf("ColorSpace") && each.bitDepth == root->TextOf("BitDepth");
  });
  const std::string_view format = root->TextOf("Format"), source = root->TextOf("InputSource");
  if (names == std::end(kModes) || (format != "Raw" && format != "Jpeg") ||
      (source != "Platen" && source != "Adf")) {
    return std::nullopt;
  }
  settings.mode = names->mode;
  settings.jpeg = format == "Jpeg";
  // Both feeder sources arrive as "Adf", and the Duplex option tells them apart. For "Platen"
  // nothing is assigned, so the source stays what Settings starts with.
  if (source == "Adf") settings.source = HasFeederOption(*root, "Duplex") ? Source::Duplex : Source::Feeder;
  settings.singleSheet = HasFeederOption(*root, "SelectSinglePage");

  // The threshold matters in black and white only. Without a ToneMap it keeps its initial value,
  // but a ToneMap whose threshold is no number spoils the document. In the other modes the ToneMap
  // is ignored.
  const Xml::Node* toneMap = root->Find("ToneMap");
  if (settings.mode == Mode::BlackAndWhite && toneMap &&
      !ReadNumber(toneMap->TextOf("Threshold"), settings.threshold)) {
    return std::nullopt;
  }
  return CanScan(model, settings) ? std::optional(settings) : std::nullopt;
}

std::string WriteSettings(const Settings& settings) {
  // The row is used without a check for the end, so a Mode must have its row in kModes before it
  // can be written.
  const ModeNames& names = *std::ranges::find(kModes, settings.mode, &ModeNames::mode);
  std::string elements;
  for (const auto& [name, field] : kNumbers) {
    elements += Element(std::string("scan:") + name, settings.*field);
  }
  elements += Element("scan:Format", settings.jpeg ? "Jpeg" : "Raw") +
              Element("scan:ColorSpace", names.colourSpace) + Element("scan:BitDepth", names.bitDepth) +
              Element("scan:InputSource", settings.source == Source::Platen ? "Platen" : "Adf");
  // The counterpart of the test in ReadSettings: without this option a duplex job would read back
  // as a one-sided feeder job.
  if (settings.source == Source::Duplex) elements += List("scan:AdfOption", {"Duplex"});
  return elements;
}

}  // namespace Sim
