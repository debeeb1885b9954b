#pragma once
// The "Parameters Preview" dialog: edits the image output parameters of one or
// more formats while showing their effect on the picture.

#include <QtGlobal>
#include <cstdint>
#include <initializer_list>

class QWidget;

namespace tovrin {

class TImageIO;

// The pages the dialog can show.
enum TPreviewParams : uint8_t { ppALL, ppAUTO, ppJPEG, ppTIFF, ppGIF, ppBMP, ppPCX, ppPNG, ppTGA };

// A set of TPreviewParams.
class TPreviewParamsSet {
public:
    constexpr TPreviewParamsSet() = default;
    constexpr TPreviewParamsSet(std::initializer_list<TPreviewParams> items) {
        for (auto i : items) bits_ = uint16_t(bits_ | (1u << i));
    }
    constexpr bool contains(TPreviewParams p) const { return (bits_ >> p) & 1; }
    constexpr bool empty() const { return bits_ == 0; }
    constexpr uint16_t bits() const { return bits_; }

private:
    uint16_t bits_ = 0;
};

// Shows the dialog modally for the pages in `pages`, on the bitmap attached to
// `io`, with `io.Params` loaded into the controls. True when the user pressed
// OK, after the active page's values were copied into `io.Params`; false (and
// nothing changed) on Cancel, when no bitmap is attached, or when the set names
// no page to show. An attached bitmap that is still empty (no drawing open yet)
// shows the dialog to edit the values, without a preview.
bool DoPreviews(TImageIO& io, TPreviewParamsSet pages, QWidget* parent = nullptr);

}  // namespace tovrin
