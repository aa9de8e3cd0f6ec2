#include "AppIntent.h"

QJsonObject AppIntent::parameters() const
{
    QJsonObject out;
    // parameterList() only hands out pointers to members; reading them changes nothing.
    for (const IntentParameterBase* parameter : const_cast<AppIntent*>(this)->parameterList())
        if (parameter->hasValue()) out.insert(parameter->key(), parameter->encoded());
    return out;
}

views::View Button(const AppIntent& intent, const views::View& label) { return views::Button(intent.descriptor(), label); }
