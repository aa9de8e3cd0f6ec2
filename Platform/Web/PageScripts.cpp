#include "PageScripts.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace PageScripts {

QString stringLiteral(const QString& text)
{
    // A one-element array is the simplest thing the JSON writer accepts; its brackets are cut off.
    const QByteArray json = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    QString literal = QString::fromUtf8(json.mid(1, json.size() - 2));
    // Line and paragraph separators are legal in JSON strings but ended string literals in older
    // script engines; written as escapes they mean the same thing everywhere.
    literal.replace(QChar(0x2028), QLatin1String("\\u2028")).replace(QChar(0x2029), QLatin1String("\\u2029"));
    return literal;
}

QString wrapped(const QString& code)
{
    // Indirect eval runs the code in the global scope, as if the host had evaluated it directly.
    return QStringLiteral("(function(){try{var v=(0,eval)(") + stringLiteral(code) +
           QStringLiteral(");return v===undefined?[2]:[0,v];}catch(e){var n='Error',m='';"
                          "try{n=String((e&&e.name)||'Error');m=String(e&&e.message!==undefined?e.message:e);}catch(x){}"
                          "return [1,n+': '+m];}})()");
}

ScriptAnswer answer(const QVariant& result)
{
    if (result.typeId() != QMetaType::QVariantList) return ScriptAnswer::failure(QStringLiteral("no answer"));
    const QVariantList list = result.toList();
    if (list.isEmpty()) return ScriptAnswer::failure(QStringLiteral("no answer"));
    bool ok = false;
    const int tag = list.first().toInt(&ok);
    if (!ok) return ScriptAnswer::failure(QStringLiteral("no answer"));
    switch (tag) {
    case 0: return ScriptAnswer::of(list.size() > 1 ? list.at(1) : QVariant());
    case 1: return ScriptAnswer::failure(list.size() > 1 ? list.at(1).toString() : QStringLiteral("Error"));
    case 2: return ScriptAnswer::nothing();
    default: return ScriptAnswer::failure(QStringLiteral("no answer"));
    }
}

QString messageHandler(const QString& token, const QString& channelScript)
{
    // Everything the handler relies on is taken before any script of the page runs, so that the page
    // (or a frame inside it) cannot swap it afterwards.
    QString s;
    s += QStringLiteral(
        "(function(){'use strict';\n"
        "var transport=window.qt&&window.qt.webChannelTransport;\n"
        "if(!transport||window.webkit)return;\n"
        "var rawSend=transport.send,apply=Reflect.apply,stringify=JSON.stringify,getProto=Object.getPrototypeOf,"
        "objectProto=Object.prototype,ownKeys=Reflect.ownKeys,describe=Reflect.getOwnPropertyDescriptor,"
        "isArray=Array.isArray,make=Object.create,token=");
    s += stringLiteral(token);
    s += QStringLiteral(";\n"
                        // The channel talks through a stand-in whose send cannot be replaced by the page.
                        "var channelTransport={send:function(d){apply(rawSend,transport,[d]);}};\n"
                        "Object.defineProperty(channelTransport,'onmessage',{set:function(f){transport.onmessage=f;},"
                        "get:function(){return transport.onmessage;}});\n");
    s += channelScript;
    s += QStringLiteral(
        "\nvar queue=[],bridge=null;\n"
        "function deliver(text){if(bridge)bridge.post(token,text);else queue.push(text);}\n"
        "new QWebChannel(channelTransport,function(channel){bridge=channel.objects.");
    s += bridgeName();
    s += QStringLiteral(
        ";var waiting=queue;queue=[];for(var i=0;i<waiting.length;i++)bridge.post(token,waiting[i]);});\n"
        // The body's own enumerable data, copied into objects of the handler's making before anything
        // is judged: no getter, toJSON or proxy trap of the sender runs between the check and the
        // sending, and nothing the sender keeps a hold of can change what is sent.
        "function copied(v,depth){\n"
        "  if(v===null||typeof v==='string'||typeof v==='number'||typeof v==='boolean')return v;\n"
        "  if(typeof v!=='object'||depth>64)return undefined;\n"
        "  var array=isArray(v),out=array?[]:make(null),keys=ownKeys(v);\n"
        "  for(var i=0;i<keys.length;i++){\n"
        "    var k=keys[i];if(typeof k!=='string')continue;\n"
        "    var d=describe(v,k);if(!d||!d.enumerable||!('value' in d))continue;\n"
        "    var c=copied(d.value,depth+1);\n"
        "    if(array){if(k!=='length')out[k]=c===undefined?null:c;}else if(c!==undefined)out[k]=c;\n"
        "  }\n"
        "  return out;\n"
        "}\n"
        "function postMessage(body){\n"
        "  if(body===null||typeof body!=='object'||getProto(body)!==objectProto)return;\n"
        "  var text;try{text=stringify(copied(body,0));}catch(e){return;}\n"
        "  if(typeof text==='string')deliver(text);\n"
        "}\n"
        "var handlers=Object.freeze({rudodor:Object.freeze({postMessage:postMessage})});\n"
        "Object.defineProperty(window,'webkit',{value:Object.freeze({messageHandlers:handlers}),"
        "writable:false,configurable:false,enumerable:false});\n"
        "})();\n");
    return s;
}

QString channelLibrary()
{
    QFile file(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

}  // namespace PageScripts
