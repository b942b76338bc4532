<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>QObject</name>
    <message>
        <source>Nimbrel Settings</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>main</name>
    <message>
        <source>Nimbrel does not run as root: as root it would change DNS without asking for a password, and keep its settings in root&apos;s home. Start it as your own user; it asks for the administrator password when a change needs one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nimbrel is already running, but it did not answer.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel</name>
    <message>
        <source>unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>automatic</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 (partly)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::ChangeTexts</name>
    <message>
        <source>NetworkManager did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NetworkManager is not running.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS change saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Some DNS servers were left out</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The new DNS servers take effect when this connection next connects.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This connection shares its network with other devices and takes no IPv4 DNS servers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This connection shares its network with other devices and takes no IPv6 DNS servers.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This connection has IPv4 turned off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This connection has IPv6 turned off.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not used: %1. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t change DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>That network service is no longer available. It may have been unplugged or disabled.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NetworkManager refused the configuration change.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> You need to be an administrator of this computer to change DNS.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot; is not a valid IP address. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Edit the preset in Settings to fix it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> Start your desktop&apos;s polkit authentication agent (such as lxpolkit or polkit-gnome), then try again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The change was cancelled.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::CliParser</name>
    <message>
        <source>%1 needs a connection name or UUID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &quot;%1&quot; for &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>--connection needs a connection name or UUID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot; for &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no command given</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a preset name or id</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>a file name, or - for the standard stream</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command &quot;presets %1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown option &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Usage:
  nimbrel                          start the tray (no arguments)
  nimbrel status [--all] [--json]  the shown connections (every profile with --all), their DNS
                                   and the preset they use
  nimbrel use PRESET [--connection NAME|UUID]...
                                   apply a preset (name in any case, or id); by default to every
                                   shown connection that is active
  nimbrel auto [--connection NAME|UUID]...
                                   go back to automatic DNS (from DHCP)
  nimbrel presets [--json]         list the presets
  nimbrel presets export FILE|-    write the presets as {&quot;presets&quot;: [...]}
  nimbrel presets import FILE|-    add the file&apos;s presets; one with an existing id is updated
  nimbrel --help | --version

Exit status:
  0  done
  1  a change or a read failed (the reason is on standard error)
  2  usage error: unknown command or option, or a preset or connection name that matches nothing
  3  authorization was cancelled or refused, or nothing could ask for the password

A change asks for the administrator password through your desktop&apos;s polkit agent, or on this
terminal when none runs. Run as root, polkit asks nothing.
</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::CommandLine</name>
    <message>
        <source>NetworkManager has no connection profiles.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No connections are shown. Choose them in Settings, or list every profile with: nimbrel status --all</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CONNECTION</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>KIND</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>STATE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PRESET</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>active</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>inactive</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>automatic DNS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no preset is named &quot;%1&quot;; &quot;nimbrel presets&quot; lists them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 presets are named &quot;%2&quot;; name one by its id: %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>no connection is named &quot;%1&quot;; &quot;nimbrel status --all&quot; lists them</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1 connections are named &quot;%2&quot;; name one by its UUID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>none of the shown connections is active now. Name one with --connection NAME|UUID (&quot;nimbrel status --all&quot; lists them).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: authorization was cancelled; its DNS was not changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password, and there is no terminal to ask on. Run the command in a terminal, where it asks for the password itself, or start your desktop&apos;s polkit authentication agent.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SERVERS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>ID</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not write %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>exported %1 to %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>standard input</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>could not read %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1: %2; nothing was imported.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>imported %1 from %2: %3 updated, %4 added.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::ConnectionText</name>
    <message>
        <source>Wi-Fi</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Active</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::ConnectionsTab</name>
    <message>
        <source>Show these connections in the menu:</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::GeneralTab</name>
    <message>
        <source>Launch at login</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Updates for this build come with your distribution.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Never checked for updates</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last checked </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Last check failed: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::LeftoverRule</name>
    <message>
        <source>Remove the old passwordless-sudo rule?</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An earlier version of Nimbrel installed a rule at </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> so it could change DNS without a password.

This version uses NetworkManager&apos;s own configuration interface instead and never runs those commands, so that rule now grants passwordless root for nothing. Any program running as you can still use it.

Removing it asks for your password once.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Leave It</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t remove it</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Remove it manually with:

sudo rm </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The old rule is gone. Nimbrel no longer needs it.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetRow</name>
    <message>
        <source>Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move earlier in the menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Move later in the menu</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Servers, one per line</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetTransfer</name>
    <message>
        <source>servers: no server listed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>document: not an object</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>presets: not an array</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>id: the same id as an earlier preset</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetsTab</name>
    <message>
        <source>Preset files (*.json);;All files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export Presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Preset</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add the presets of a file; a preset already here is updated</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save every preset to a file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t read &quot;%1&quot;: %2. Choose a file you can read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t import &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t export to &quot;%1&quot;: %2. Choose a folder you can write to.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsModel</name>
    <message>
        <source>%1. Nothing was changed; correct the file and import it again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>the presets are in the list but couldn&apos;t be saved: %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>enable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>disable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> launch at login. </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check that your autostart folder can be written. (</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsView</name>
    <message>
        <source>DNS Servers</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Connections</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>General</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The settings shown are the defaults: </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>. Make the settings folder writable and start Nimbrel again.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Couldn&apos;t save settings: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::StatusMenu</name>
    <message>
        <source>unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>No network services selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic (DHCP)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Quit Nimbrel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateAlerts</name>
    <message>
        <source>It came out on %1. You have version %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have version %1.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nimbrel %1 is available.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Download</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Later</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nimbrel is up to date.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Version %1 is the newest version.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>You have version %1; the newest release is %2.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nimbrel could not check for updates.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This build has no update feed; updates come with your distribution.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The web browser could not be opened.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Nimbrel %1 is available at %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateFeed</name>
    <message>
        <source>The update feed is empty or damaged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed is not a list of Nimbrel releases.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed is damaged and could not be read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed is for another application (%1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed lists no releases.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed gives no web address for version %1.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateFetcher</name>
    <message>
        <source>The update server did not answer in time.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed is too large to be genuine.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server sent the feed packed in a form Nimbrel cannot read.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed arrived damaged and could not be unpacked.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server has no update feed at this address (error %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server reported a problem (error %1).</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server sent Nimbrel on too many times.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server could not prove its identity: its security certificate was not accepted.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server could not be found. Check that this computer is connected to the internet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server refused the connection.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server closed the connection before it answered.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A secure connection to the update server could not be made.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed could not be loaded: %1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateUrlPolicy</name>
    <message>
        <source>The update feed address is not a valid web address.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update feed address must start with https:// so that its answer cannot be forged.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The update server sent Nimbrel on to an address that is not secure.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>nimbrel::Updater</name>
    <message>
        <source>This copy of Nimbrel does not know its own version, so it cannot compare.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
