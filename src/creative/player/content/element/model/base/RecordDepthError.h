#pragma once

#include "creative/player/content/element/model/base/RecordError.h"

namespace tolmaren::creative::player::content::element::model::base {

// Element records nested deeper than the reader takes. Unlike other failures
// of a child, it is not skipped: it fails the whole document.
class RecordDepthError : public RecordError
{
public:
    using RecordError::RecordError;
};

} // namespace tolmaren::creative::player::content::element::model::base
