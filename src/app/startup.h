// What the program sets up once at its start, before the first form shows.
#pragma once

namespace startup {

// Draws the forms' "굴림" in the Korean face that is installed.
void installFonts();

// Qt's own texts (buttons of its boxes, the text box's context menu) in Korean, where Qt's
// Korean translation is installed.
void installTranslations();

}  // namespace startup
