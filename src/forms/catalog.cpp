/*
 * Opens the program's forms through the shared Forms registry, each under its own name. A table
 * indexed by dimension minus one gives each square form's name and factory. The residue table and
 * symmetric view look up their member by the source square's dimension and are given that square.
 */
#include "forms/catalog.h"

#include "forms/form1.h"
#include "forms/form2.h"
#include "forms/form3.h"
#include "forms/form4.h"
#include "forms/residuetable.h"
#include "forms/symmetricview.h"
#include "forms/veltrim.h"

namespace catalog {

namespace {
// The square form of each dimension: its name and how to make it.
struct SquareKind {
    const char *name;
    // Makes a new form of the entry's type; each entry uses make<F> for its own class.
    Form *(*create)();
};
template <class F>
Form *make() {
    return new F;
}
// Ordered by dimension, so kSquares[dimension - 1] picks the form: dimension 1 gives Form1,
// dimension 4 gives Form4; callers must pass 1 to 4.
const SquareKind kSquares[] = {{Form1::kName, make<Form1>},
                               {Form2::kName, make<Form2>},
                               {Form3::kName, make<Form3>},
                               {Form4::kName, make<Form4>}};
}  // namespace

Form *showStartupForm() {
    return Forms::instance().show<Veltrim>(QString::fromLatin1(Veltrim::kName));
}

void showSquareForm(int dimension) {
    const SquareKind &kind = kSquares[dimension - 1];
    Forms::instance().show(QString::fromLatin1(kind.name), kind.create);
}

// The current form is unloaded before the next is shown.
void leaveFor(Form *from, int dimension) {
    Forms::instance().unload(from);
    showSquareForm(dimension);
}

// Gives nullptr when no form of that name is loaded, or when the found form is not a SquareForm.
SquareForm *squareForm(int dimension) {
    return qobject_cast<SquareForm *>(
        Forms::instance().find(QString::fromLatin1(kSquares[dimension - 1].name)));
}

void showResidueTable(SquareForm *source) {
    const ResidueTable::Member &member = ResidueTable::member(source->dimension());
    Forms::instance().show<ResidueTable>(QString::fromLatin1(member.name), member, source);
}

void showSymmetricView(SquareForm *source) {
    const SymmetricView::Member &member = SymmetricView::member(source->dimension());
    Forms::instance().show<SymmetricView>(QString::fromLatin1(member.name), member, source);
}

}  // namespace catalog
