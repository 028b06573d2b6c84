#include "settings/settings.h"

namespace tessel {

void reset_factory_defaults(Settings& settings) {
  Settings factory;
  factory.skip_pages = settings.skip_pages;
  factory.defaults_mode = settings.defaults_mode;
  settings = factory;
}

}  // namespace tessel
