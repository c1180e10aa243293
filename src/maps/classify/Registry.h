// The methods the registry knows; each method's file defines its accessor.
#pragma once

namespace qv::classify {

class ClassificationMethod;
const ClassificationMethod* EqualCountMethod();
const ClassificationMethod* EqualSizeMethod();

}  // namespace qv::classify
