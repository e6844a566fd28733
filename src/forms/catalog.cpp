#include "catalog.h"

#include "form1.h"
#include "form2.h"
#include "form3.h"
#include "form4.h"
#include "residuetable.h"
#include "symmetricview.h"
#include "veltrim.h"

namespace catalog {

namespace {
const char *const kSquareNames[] = {Form1::kName, Form2::kName, Form3::kName, Form4::kName};
}

Form *showStartupForm() {
    return Forms::instance().show<Veltrim>(QString::fromLatin1(Veltrim::kName));
}

void showSquareForm(int dimension) {
    switch (dimension) {
        case 1:
            Forms::instance().show<Form1>(QString::fromLatin1(Form1::kName));
            break;
        case 2:
            Forms::instance().show<Form2>(QString::fromLatin1(Form2::kName));
            break;
        case 3:
            Forms::instance().show<Form3>(QString::fromLatin1(Form3::kName));
            break;
        case 4:
            Forms::instance().show<Form4>(QString::fromLatin1(Form4::kName));
            break;
        default:
            break;
    }
}

void leaveFor(Form *from, int dimension) {
    Forms::instance().unload(from);
    showSquareForm(dimension);
}

SquareForm *squareForm(int dimension) {
    return qobject_cast<SquareForm *>(
        Forms::instance().find(QString::fromLatin1(kSquareNames[dimension - 1])));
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
