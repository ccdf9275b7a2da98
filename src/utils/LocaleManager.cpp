/*
 * Keeps a table of message texts that C++ and QML can both read and change. The constructor fills
 * the property map from a fixed array, and instance() creates the shared map on demand and keeps
 * its pointer. Changes come in by two routes, setText from C++ and property writes from QML, and
 * both end in textChanged with the key. Reads go to the map and so see the current text, while
 * messageKeys reads the fixed array and does not depend on an instance.
 */
#include "utils/LocaleManager.h"

#include <stdexcept>

namespace tolmaren::utils {

namespace {

// One key with its starting text. Keys must be unique: with a repeated key the later text would
// replace the earlier one in the map, while messageKeys would list the key twice.
struct Row {
    // Keys are case-sensitive: msg_Processing and msg_processing are separate rows with separate
    // texts.
    const char *key;
    // Both strings are read as Latin-1 when the map is filled, so a text with characters outside
    // that set would need another conversion there.
    const char *text;
};

// The texts the table starts with.
constexpr Row ROWS[] = {
    {"msg_WrongUserOrPassword", "Wrong user or password"},
    {"msg_PleaseEnterCodeFromEmail", "Please enter code from email"},
    {"msg_PasswordRetypeDoesnotMatch", "Password retype doesnot match"},
    {"msg_PasswordMustBeAtLeast", "Password must be at least"},
    {"msg_PasswordMustBeAtMore", "Password must be at more"},
    {"msg_PasswordoOrEmailInvalid", "Passwordo or email invalid"},
    {"msg_ThisFieldIsRequired", "This field is required"},
    {"msg_PleaseVerifyEmail", "Please verify email"},
    {"msg_LoginNameNotAvailable", "Login name not available"},
    {"msg_ItemDisplayed", "Item displayed"},
    {"msg_ItemsDisplayed", "Items displayed"},
    {"msg_ScreenCanBeAttachedToOneGroupOnly", "Screen can be attached to one group only"},
    {"msg_Warning", "Warning"},
    {"msg_SendToMailSubject", "Send to mail subject"},
    {"msg_SendToMailBody", "Send to mail body"},
    {"msg_SendKeyToMailSubject", "Send key to mail subject"},
    {"msg_SendKeyToMailBody", "Send key to mail body"},
    {"msg_MinimumTime", "Minimum time"},
    {"msg_FileSizeMustBeLessThan", "File size must be less than"},
    {"msg_ImageSizeMustBeLessThan", "Image size must be less than"},
    {"msg_PleaseSelectAnotherFile", "Please select another file"},
    {"msg_SwfFileHaveBadConten", "Swf file have bad conten"},
    {"msg_Delete", "Delete"},
    {"msg_EmptyFolderDelete", "Empty folder delete"},
    {"msg_NotEmptyFolders", "Not empty folders"},
    {"msg_Template", "Template"},
    {"msg_DeleteTemplate", "Delete template"},
    {"msg_ServerNetworkErrorUploadingFile", "Server network error uploading file"},
    {"msg_ErrorUploadingFile", "Error uploading file"},
    {"msg_TolmarenTemplatesPackage", "Tolmaren templates package"},
    {"msg_UseInternetExplorerImportPackages", "Use internet explorer import packages"},
    {"msg_BrowserUnsupported", "Browser unsupported"},
    {"msg_TolmarenCreativesPackage", "Tolmaren creatives package"},
    {"msg_YouSelected", "You selected"},
    {"msg_More", "More"},
    {"msg_Less", "Less"},
    {"msg_ChooseShape", "Choose shape"},
    {"msg_Drag", "Drag"},
    {"msg_ToTheEditor", "To the editor"},
    {"msg_CollapsePropertiesPanel", "Collapse properties panel"},
    {"msg_ExpandPropertiesPanel", "Expand properties panel"},
    {"msg_ElementsSelected", "Elements selected"},
    {"msg_No", "No"},
    {"msg_Keep", "Keep"},
    {"msg_AspectRatio", "Aspect ratio"},
    {"msg_KeepOriginal", "Keep original"},
    {"msg_ProportionsWhenElement", "Proportions when element"},
    {"msg_ClockTextFormat", "Clock text format"},
    {"msg_Sample", "Sample"},
    {"msg_FillProperties", "Fill properties"},
    {"msg_FrameProperties", "Frame properties"},
    {"msg_ClickToChange", "Click to change"},
    {"msg_ChooseMedia", "Choose media"},
    {"msg_MyLibrary", "My library"},
    {"msg_Close", "Close"},
    {"msg_Cancel", "Cancel"},
    {"msg_OK", "OK"},
    {"msg_Next", "Next"},
    {"msg_Previous", "Previous"},
    {"msg_Movie", "Movie"},
    {"msg_FPSDoesNotMatch", "FPS does not match"},
    {"msg_FPSMovieSpeedDuration", "FPS movie speed duration"},
    {"msg_FPSTargetPayCorrectly", "FPS target pay correctly"},
    {"msg_Player", "Player"},
    {"msg_sec", "sec"},
    {"msg_ContentFormat", "Content format"},
    {"msg_TitleFormat", "Title format"},
    {"msg_NoProperties", "No properties"},
    {"msg_ClickEnterText", "Click enter text"},
    {"msg_NewTickerEntry", "New ticker entry"},
    {"msg_TickerEntry", "Ticker entry"},
    {"msg_Revert", "Revert"},
    {"msg_Title", "Title"},
    {"msg_Text", "Text"},
    {"msg_Emptyticker", "Emptyticker"},
    {"msg_EmptyText", "Empty text"},
    {"msg_NoVideoInUrl", "No video in url"},
    {"msg_processing", "processing"},
    {"msg_UploadsInProgressAbort", "Uploads in progress abort"},
    {"msg_CloseUpload", "Close upload"},
    {"msg_Uploading", "Uploading"},
    {"msg_Finished", "Finished"},
    {"msg_AbortUploading", "Abort uploading"},
    {"msg_BrowsingFiles", "Browsing files"},
    {"msg_Loading", "Loading"},
    {"msg_Skip", "Skip"},
    {"msg_Color", "Color"},
    {"msg_ClickToAddNewGradientColor", "Click to add new gradient color"},
    {"msg_ClickDragRemoveThumb", "Click drag remove thumb"},
    {"msg_ClickDragThumb", "Click drag thumb"},
    {"msg_Starting", "Starting"},
    {"msg_Error", "Error"},
    {"msg_FileTooLarge", "File too large"},
    {"msg_ExceedsMaximumAllowed", "Exceeds maximum allowed"},
    {"msg_UnknownMediaType", "Unknown media type"},
    {"msg_Canceled", "Canceled"},
    {"msg_ServerNotAvailable", "Server not available"},
    {"msg_Processing", "Processing"},
    {"msg_GeneatingPreview", "Geneating preview"},
    {"msg_UnsupportedContent", "Unsupported content"},
    {"msg_Opening", "Opening"},
    {"msg_InvalidVideoFile", "Invalid video file"},
    {"msg_FileHasNoVideoContent", "File has no video content"},
    {"msg_ErrorWhileLoadingVideo", "Error while loading video"},
    {"msg_StartingUpload", "Starting upload"},
    {"msg_Completed", "Completed"},
    {"msg_Completing", "Completing"},
    {"msg_NA", "NA"},
    {"txt_NewFolder", "New folder"},
    {"txt_RootFolder", "Root folder"},
    {"msg_CouldNotLoadFolders", "Could not load folders"},
    {"msg_CouldNotAddFolder", "Could not add folder"},
    {"msg_CouldNotUpdateFolder", "Could not update folder"},
    {"msg_CouldNotDeleteFolder", "Could not delete folder"},
    {"msg_CreativeDoesNotExist", "Creative does not exist"},
    {"msg_CouldNotDeleteCreative", "Could not delete creative"},
    {"msg_CouldNotLoadCreatives", "Could not load creatives"},
    {"msg_CouldNotDuplicateCreative", "Could not duplicate creative"},
    {"msg_TemplateServiceMalfunctioning", "Template service malfunctioning"},
    {"msg_ErrorLoadingTemplates", "Error loading templates"},
    {"msg_CouldNotLoadGroups", "Could not load groups"},
    {"msg_CouldNotAddGroup", "Could not add group"},
    {"msg_CouldNotUpdateGroup", "Could not update group"},
    {"msg_CouldNotDeleteGroup", "Could not delete group"},
    {"msg_CouldNotLoadPlaylists", "Could not load playlists"},
    {"msg_CouldNotCreatePlaylist", "Could not create playlist"},
    {"msg_CouldNotAddPlaylist", "Could not add playlist"},
    {"msg_CouldNoUpdatePlaylist", "Could no update playlist"},
    {"msg_CouldNotDeletePlaylist", "Could not delete playlist"},
    {"msg_CouldNotDuplicatePlaylist", "Could not duplicate playlist"},
    {"msg_CouldNotLoadPlayers", "Could not load players"},
    {"msg_CouldNotAddPlayers", "Could not add players"},
    {"msg_CouldNotUpdatePlayers", "Could not update players"},
    {"msg_CouldNotDeletePlayers", "Could not delete players"},
    {"msg_LoginError", "Login error"},
    {"msg_UserServiceError", "User service error"},
    {"msg_SendResetPasswordFailed", "Send reset password failed"},
    {"msg_SendResetPasswordError", "Send reset password error"},
    {"msg_SendParametersCreatioFailed", "Send parameters creatio failed"},
    {"msg_CouldNotCreateCreative", "Could not create creative"},
    {"msg_CouldNotUpdateCreative", "Could not update creative"},
    {"msg_CouldNotEnableCollectStatistic", "Could not enable collect statistic"},
    {"msg_AreYouSureToDelete", "Are you sure to delete"},
    {"msg_Folders", "Folders"},
    {"msg_Creatives", "Creatives"},
    {"msg_Playlist", "Playlist"},
    {"msg_Players", "Players"},
    {"msg_Group", "Group"},
};

// Set by instance() alone, once the constructor has returned. A table constructed directly is not
// recorded here, so instance() would still make its own.
LocaleManager *shared = nullptr;

} // namespace

// Passing this to the base constructor lets QML see the members declared in this class besides the
// map's own keys. The rows are inserted before the signal is connected, so filling the table
// announces nothing. The connection is needed because valueChanged is emitted by the map only for
// writes from QML; it forwards those as textChanged, which gives listeners one signal for both
// routes.
LocaleManager::LocaleManager(QObject *parent) : QQmlPropertyMap(this, parent)
{
    // The check comes before the rows are inserted. While instance() is building the shared table
    // the pointer is still null, so that one construction passes.
    if (shared)
        throw std::logic_error("Only one LocaleManager instance should be instantiated");
    for (const Row &r : ROWS)
        insert(QString::fromLatin1(r.key), QString::fromLatin1(r.text));
    // Writes from QML.
    connect(this, &QQmlPropertyMap::valueChanged, this, [this](const QString &key) { emit textChanged(key); });
}

// The object has no parent and nothing here deletes it, so the reference stays usable until the
// program ends. The first call also decides which thread the object belongs to, since a QObject
// lives in the thread that creates it.
LocaleManager &LocaleManager::instance()
{
    if (!shared)
        shared = new LocaleManager();
    return *shared;
}

const QStringList &LocaleManager::messageKeys()
{
    // Built on the first call and kept, so later calls return the same list and the reference
    // stays valid. The list comes from ROWS in array order; a text changed at run time does not
    // affect it.
    static const QStringList keys = [] {
        QStringList l;
        for (const Row &r : ROWS)
            l << QString::fromLatin1(r.key);
        return l;
    }();
    return keys;
}

QString LocaleManager::text(const QString &key) const
{
    // A key the map does not hold gives an invalid variant, which turns into an empty string. A
    // caller therefore cannot tell an unknown key from an empty text by the result.
    return value(key).toString();
}

// Changes a text that is already in the table; it never adds a key, so a misspelt one is ignored
// without a signal.
void LocaleManager::setText(const QString &key, const QString &text)
{
    // An unchanged text is dropped as well. Setting msg_Error to "Stop" twice emits textChanged
    // once, which keeps a listener that writes the same text back from going round in a loop.
    if (!contains(key) || value(key).toString() == text)
        return;
    insert(key, text);
    // insert() updates QML bindings but does not emit valueChanged, so the connection made in the
    // constructor stays silent and the signal has to be sent here. It goes out after the insert,
    // so a listener that calls text() reads the new value.
    emit textChanged(key);
}

QString LocaleManager::msg_Error() const
{
    // Looked up on every call, so a text set later through setText or from QML is returned rather
    // than the starting one.
    return text(QStringLiteral("msg_Error"));
}

} // namespace tolmaren::utils
