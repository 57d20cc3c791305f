#pragma once

#include <memory>

namespace lb {

class Template;

// A loaded template, shared with the resources cache. Holding one needs no more than this:
// the handle's deleter is fixed where the template is made.
using TemplateRef = std::shared_ptr<const Template>;

}  // namespace lb
