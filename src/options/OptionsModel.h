#pragma once
// The Options dialog without its widgets: what every control shows, the rules
// that tie the size fields together, and the store on OK. The form mirrors
// this state into its controls and forwards the user's changes here, so Cancel
// needs no undo and the rules are tested without a screen.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ProgramSettings.h"
#include "ViewTransform.h"

namespace tovrin::options {

// Captions of the choice controls, in index order (the index is the stored value).
inline constexpr std::array<const char*, 2> kColorModeCaptions = {"Black-and-White", "Color"};
inline constexpr std::array<const char*, 5> kSizeModeCaptions = {
    "Use program window", "Use width", "Use height", "Use width or height", "Use width and height"};
inline constexpr std::array<const char*, 4> kExtentsCaptions = {
    "From file header", "From entities data", "MAXimum value", "MINimum value"};
// First entry of the font list; picking it stores this name.
inline constexpr char kDefaultFontEntry[] = "Default";

// The runtime's conversion messages; the offending text replaces %s.
std::string NotAFloatMessage(std::string_view text);
std::string NotAnIntegerMessage(std::string_view text);

// Rounds half away from zero: adds 0.5 with the sign of x, truncates toward zero.
// R(2.5) = 3, R(-2.5) = -3, R(2.4) = 2.
long double R(long double x);

// A decimal number the way the runtime's text-to-float conversion reads it:
// surrounding blanks allowed, an optional sign, digits with at most one
// `separator`, an optional exponent. Nothing for any other text (empty, the other
// separator, a thousands separator, "inf", "nan") or for a value beyond range.
std::optional<long double> ParseDecimal(std::string_view text, char separator);

// Which size field changed.
enum class SizeField { Width, Height };

// Proportion rule: the text the other field takes when `changed` now reads
// `text`, keeping width / height = `ratio`, formed in extended precision. On a
// text that is not a number, or arithmetic that fails (a ratio of 0, a result
// beyond 64 bits), `error` holds the runtime's message and `text` is empty.
struct Proportion {
    std::string text;
    std::string error;
};
Proportion ProportionalText(SizeField changed, std::string_view text, float ratio, char separator);

// Size-mode rule, one row per mode: which controls are enabled and where the
// field texts come from.
struct SizeModeRow {
    bool widthEnabled = false;
    bool heightEnabled = false;
    bool aspectEnabled = false;
    bool showsViewSize = false;  // the fields show ViewWidth/ViewHeight, else the targets
};
// A mode outside 0..4 (an odd settings file) selects no entry; both fields are
// then editable and show the targets, and nothing keeps them in proportion.
SizeModeRow SizeModeRule(int mode);
// Whether the mode sizes the output by its height, so a height of 0 cannot work.
bool ModeUsesHeight(int mode);

// The up-down arrows beside a size field, range -1000..1000. Up is enabled only
// below 1000 and down only above -1000, so a value typed beyond the range is
// stepped back toward it but never jumped into it (1920: up does nothing, down
// gives 1919). A text that is not a whole number disables both. The arrows write
// plain decimal text, never a thousands separator, which OK would refuse.
inline constexpr int32_t kUpDownMin = -1000;
inline constexpr int32_t kUpDownMax = 1000;
struct StepState {
    bool up = false;
    bool down = false;
};
StepState StepEnabled(std::string_view text);
// The text after `steps` arrow steps (positive = up), or nothing when that
// direction is disabled for `text`.
std::optional<std::string> StepText(std::string_view text, int steps);

// What the controls show. Choice indexes are -1 when no entry is selected.
struct OptionsState {
    int colorMode = -1;
    int sizeMode = -1;
    std::string widthText;
    std::string heightText;
    bool widthEnabled = false;
    bool heightEnabled = false;
    bool maintainAspect = false;
    bool aspectEnabled = false;
    std::vector<std::string> fonts;  // "Default", then the families; filled once
    int fontIndex = -1;
    // Shown in the empty font box: the stored name that no entry matches.
    std::string fontPlaceholder;
    bool showOnOpen = false;
    std::string dpiXText;
    std::string dpiYText;
    int extentsMode = -1;
};

// The result of OK.
struct AcceptResult {
    enum class Outcome {
        Stored,   // everything stored; close with OK
        Stopped,  // a field did not convert: stored up to it; report, then close with OK
        Refused,  // nothing stored; report and keep the dialog open at `field`
    };
    Outcome outcome = Outcome::Stored;
    std::string message;
    std::string field;  // the control's name (Refused and Stopped)
};

class OptionsModel {
public:
    using FontSource = std::function<std::vector<std::string>()>;
    using Reporter = std::function<void(const std::string& message)>;

    // `decimalSeparator` answers the separator in force (the one the last
    // drawing was read with; '.' when empty); `installedFonts` lists the font
    // families once, at the first load; `report` shows a conversion message
    // raised by the proportion rule while the user types.
    OptionsModel(std::function<char()> decimalSeparator, FontSource installedFonts,
                 Reporter report);

    const OptionsState& state() const { return state_; }

    // Loads every control from the settings; the font list only while it is
    // empty (its selection survives later loads). Then the size-mode rule.
    void Load(const ProgramSettings& settings, const render::ViewTransform& view);

    // User changes, forwarded by the form.
    void SelectColorMode(int index) { state_.colorMode = index; }
    void SelectSizeMode(int mode);
    void EditWidth(const std::string& text) { EditField(SizeField::Width, text); }
    void EditHeight(const std::string& text) { EditField(SizeField::Height, text); }
    void SetMaintainAspect(bool on) { state_.maintainAspect = on; }
    void SelectFont(int index);
    void SetShowOnOpen(bool on) { state_.showOnOpen = on; }
    void EditDpiX(const std::string& text) { state_.dpiXText = text; }
    void EditDpiY(const std::string& text) { state_.dpiYText = text; }
    void SelectExtents(int index) { state_.extentsMode = index; }

    // OK: stores into `settings` and `view.AspectRatio` in the fixed order. A
    // choice with no entry selected (an odd stored value the user left alone)
    // keeps its stored value.
    AcceptResult Accept(ProgramSettings& settings, render::ViewTransform& view) const;

private:
    // A field's text set by the size-mode rule: a change when it differs.
    void SetFieldText(SizeField field, std::string text);
    // A change of a field: its new text, then the proportion rule.
    void EditField(SizeField field, const std::string& text);
    std::string& FieldText(SizeField field) {
        return field == SizeField::Width ? state_.widthText : state_.heightText;
    }
    void ApplySizeMode();
    void FillFonts(const std::string& fontName);

    std::function<char()> decimalSeparator_;
    FontSource installedFonts_;
    Reporter report_;
    OptionsState state_;
    // Taken at load: the size-mode rule reads them whenever the mode changes.
    int32_t targetWidth_ = 0;
    int32_t targetHeight_ = 0;
    int32_t viewWidth_ = 0;
    int32_t viewHeight_ = 0;
    float aspectRatio_ = 1;
};

}  // namespace tovrin::options
