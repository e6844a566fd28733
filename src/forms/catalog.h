// Where each form of the program comes from.
#pragma once

class Form;
class SquareForm;

namespace catalog {

// Shows the start-up form, the program's only entry.
Form *showStartupForm();

// Shows the square form of `dimension` (1..4), loading it afresh when it is not loaded.
void showSquareForm(int dimension);

// A dimension button: unloads `from`, then shows the square form of `dimension`.
void leaveFor(Form *from, int dimension);

// The loaded square form of `dimension`, or nullptr.
SquareForm *squareForm(int dimension);

// The residue table and the symmetric-number view of the square of `source`.
void showResidueTable(SquareForm *source);
void showSymmetricView(SquareForm *source);

}  // namespace catalog
