<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de" sourcelanguage="en">
<context>
    <name>main</name>
    <message>
        <source>Nimbrel does not run as root: as root it would change DNS without asking for a password, and keep its settings in root&apos;s home. Start it as your own user; it asks for the administrator password when a change needs one.</source>
        <translation>Nimbrel läuft nicht als root: Als root würde es DNS ändern, ohne nach einem Passwort zu fragen, und seine Einstellungen im Persönlichen Ordner von root ablegen. Starten Sie es als Ihr eigener Benutzer; es fragt nach dem Administratorpasswort, wenn eine Änderung eines braucht.</translation>
    </message>
    <message>
        <source>Nimbrel is already running, but it did not answer.</source>
        <translation>Nimbrel läuft bereits, hat aber nicht geantwortet.</translation>
    </message>
    <message>
        <source>nimbrel: could not start the tray (%1): %2. Reinstalling Nimbrel puts it back.</source>
        <translation>nimbrel: Die Kontrollleisten-Anwendung (%1) konnte nicht gestartet werden: %2. Eine Neuinstallation von Nimbrel stellt sie wieder her.</translation>
    </message>
    <message>
        <source>Nimbrel could not start anew for the new system tray (%1): %2</source>
        <translation>Nimbrel konnte sich für den neuen Systembereich nicht neu starten (%1): %2</translation>
    </message>
    <message>
        <source>Nimbrel could not put its own icon on the panel (%1) and uses Qt&apos;s instead.</source>
        <translation>Nimbrel konnte sein eigenes Symbol nicht in die Leiste setzen (%1) und verwendet stattdessen das von Qt.</translation>
    </message>
</context>
<context>
    <name>nimbrel</name>
    <message>
        <source>not one of none, whenAvailable, required</source>
        <translation>keiner von none, whenAvailable, required</translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation>kein JSON: %1 bei Byte %2</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>kein Objekt</translation>
    </message>
    <message>
        <source>not one of %1</source>
        <translation>keiner von %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be used (%2); Nimbrel goes on without it.</source>
        <extracomment>%1 is the path of a file an administrator put there, %2 what is wrong with it</extracomment>
        <translation>„%1“ konnte nicht verwendet werden (%2); Nimbrel arbeitet ohne diese Datei weiter.</translation>
    </message>
</context>
<context>
    <name>nimbrel::AppSettings</name>
    <message>
        <source>not an array</source>
        <translation>keine Liste</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>kein Objekt</translation>
    </message>
</context>
<context>
    <name>nimbrel::ChangeTexts</name>
    <message>
        <source>NetworkManager did not answer in time.</source>
        <translation>NetworkManager hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>NetworkManager is not running.</source>
        <translation>NetworkManager läuft nicht.</translation>
    </message>
    <message>
        <source>DNS change saved</source>
        <translation>DNS-Änderung gespeichert</translation>
    </message>
    <message>
        <source>Some DNS servers were left out</source>
        <translation>Einige DNS-Server wurden weggelassen</translation>
    </message>
    <message>
        <source>The new DNS servers take effect when this connection next connects.</source>
        <translation>Die neuen DNS-Server gelten, sobald sich diese Verbindung das nächste Mal verbindet.</translation>
    </message>
    <message>
        <source>This connection shares its network with other devices and takes no IPv4 DNS servers.</source>
        <translation>Diese Verbindung teilt ihr Netzwerk mit anderen Geräten und nimmt keine IPv4-DNS-Server an.</translation>
    </message>
    <message>
        <source>This connection shares its network with other devices and takes no IPv6 DNS servers.</source>
        <translation>Diese Verbindung teilt ihr Netzwerk mit anderen Geräten und nimmt keine IPv6-DNS-Server an.</translation>
    </message>
    <message>
        <source>This connection has IPv4 turned off.</source>
        <translation>Bei dieser Verbindung ist IPv4 ausgeschaltet.</translation>
    </message>
    <message>
        <source>This connection has IPv6 turned off.</source>
        <translation>Bei dieser Verbindung ist IPv6 ausgeschaltet.</translation>
    </message>
    <message>
        <source>Couldn&apos;t change DNS</source>
        <translation>DNS konnte nicht geändert werden</translation>
    </message>
    <message>
        <source>That network service is no longer available. It may have been unplugged or disabled.</source>
        <translation>Dieser Netzwerkdienst ist nicht mehr verfügbar. Möglicherweise wurde er getrennt oder deaktiviert.</translation>
    </message>
    <message>
        <source>NetworkManager refused the configuration change.</source>
        <translation>NetworkManager hat die Änderung der Konfiguration abgelehnt.</translation>
    </message>
    <message>
        <source>The change was cancelled.</source>
        <translation>Die Änderung wurde abgebrochen.</translation>
    </message>
    <message>
        <source>Not used: %1. %2</source>
        <translation>Nicht verwendet: %1. %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid IP address. Edit the preset in Settings to fix it.</source>
        <translation>„%1“ ist keine gültige IP-Adresse. Korrigieren Sie die Voreinstellung in den Einstellungen.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password. Start your desktop&apos;s polkit authentication agent (such as lxpolkit or polkit-gnome), then try again.</source>
        <translation>Es läuft kein Authentifizierungsagent, der nach einem Administratorpasswort fragen könnte. Starten Sie den polkit-Authentifizierungsagenten Ihrer Arbeitsumgebung (etwa lxpolkit oder polkit-gnome) und versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>The system did not allow this account to change DNS. You need to be an administrator of this computer to change DNS.</source>
        <translation>Das System erlaubt diesem Konto nicht, DNS zu ändern. Sie müssen Administrator dieses Computers sein, um DNS zu ändern.</translation>
    </message>
    <message>
        <source>The administrator password was not given, or it was not accepted. DNS was not changed.</source>
        <translation>Das Administratorpasswort wurde nicht eingegeben oder nicht angenommen. DNS wurde nicht geändert.</translation>
    </message>
    <message>
        <source>The system&apos;s authorization service (polkit) could not be asked. DNS was not changed.</source>
        <translation>Der Autorisierungsdienst des Systems (polkit) war nicht erreichbar. DNS wurde nicht geändert.</translation>
    </message>
</context>
<context>
    <name>nimbrel::CheckTexts</name>
    <message>
        <source>under 1 ms</source>
        <translation>unter 1 ms</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message numerus="yes">
        <source>%1 did not answer.</source>
        <translation>
            <numerusform>%1 hat nicht geantwortet.</numerusform>
            <numerusform>%1 haben nicht geantwortet.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 answered in %2</source>
        <translation>
            <numerusform>%1 hat in %2 geantwortet</numerusform>
            <numerusform>%1 haben in %2 geantwortet</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %1 did not answer.</source>
        <translation>
            <numerusform>; %1 hat nicht geantwortet.</numerusform>
            <numerusform>; %1 haben nicht geantwortet.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>Automatic (DHCP)</source>
        <translation>Automatisch (DHCP)</translation>
    </message>
    <message>
        <source>Go Back to %1</source>
        <translation>Zurück zu %1</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Behalten</translation>
    </message>
    <message>
        <source>None of the servers of “%1” answered (%2).</source>
        <translation>Keiner der Server von „%1“ hat geantwortet (%2).</translation>
    </message>
    <message>
        <source>Names may not resolve on %1 now.</source>
        <translation>Namen werden auf %1 jetzt möglicherweise nicht aufgelöst.</translation>
    </message>
    <message>
        <source>%1 now uses %2</source>
        <translation>%1 verwendet jetzt %2</translation>
    </message>
    <message>
        <source>In use by the system.</source>
        <translation>Vom System verwendet.</translation>
    </message>
    <message>
        <source>Not in use: the system lists no DNS servers for this connection.</source>
        <translation>Nicht in Verwendung: Das System führt für diese Verbindung keine DNS-Server.</translation>
    </message>
    <message>
        <source>Not in use: the system uses %1 instead.</source>
        <translation>Nicht in Verwendung: Das System verwendet stattdessen %1.</translation>
    </message>
    <message>
        <source>Whether the system uses them is unknown: %1</source>
        <translation>Ob das System sie verwendet, ist unbekannt: %1</translation>
    </message>
    <message>
        <source>Not in use.</source>
        <translation>Nicht in Verwendung.</translation>
    </message>
    <message>
        <source>Use Only These Servers</source>
        <translation>Nur diese Server verwenden</translation>
    </message>
    <message>
        <source>No answer through systemd-resolved: %1</source>
        <translation>Keine Antwort über systemd-resolved: %1</translation>
    </message>
    <message>
        <source>Answered through systemd-resolved in %1, over an encrypted connection.</source>
        <translation>Über systemd-resolved in %1 beantwortet, über eine verschlüsselte Verbindung.</translation>
    </message>
    <message>
        <source>Answered through systemd-resolved in %1, not encrypted.</source>
        <translation>Über systemd-resolved in %1 beantwortet, unverschlüsselt.</translation>
    </message>
    <message>
        <source>The server of “%1” did not answer (%2).</source>
        <translation>Der Server von „%1“ hat nicht geantwortet (%2).</translation>
    </message>
</context>
<context>
    <name>nimbrel::CliParser</name>
    <message>
        <source>%1 needs a connection name or UUID</source>
        <translation>%1 braucht den Namen oder die UUID einer Verbindung</translation>
    </message>
    <message>
        <source>unknown option &quot;%1&quot; for &quot;%2&quot;</source>
        <translation>unbekannte Option „%1“ für „%2“</translation>
    </message>
    <message>
        <source>--connection needs a connection name or UUID</source>
        <translation>--connection braucht den Namen oder die UUID einer Verbindung</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot; for &quot;%2&quot;</source>
        <translation>unerwartetes Argument „%1“ für „%2“</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>kein Befehl angegeben</translation>
    </message>
    <message>
        <source>unknown command &quot;presets %1&quot;</source>
        <translation>unbekannter Befehl „presets %1“</translation>
    </message>
    <message>
        <source>unknown option &quot;%1&quot;</source>
        <translation>unbekannte Option „%1“</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>unbekannter Befehl „%1“</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs a preset name or id</source>
        <translation>„%1“ braucht den Namen oder die ID einer Voreinstellung</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs a file name, or - for the standard stream</source>
        <translation>„%1“ braucht einen Dateinamen oder - für die Standardein- bzw. -ausgabe</translation>
    </message>
    <message>
        <source>Usage:
  nimbrel                          start the tray (no arguments)
  nimbrel status [--all] [--json]  the shown connections (every profile with --all), their DNS
                                   and the preset they use
  nimbrel use PRESET [--connection NAME|UUID]... [--only] [--clear-global]
                                   apply a preset (name in any case, or id); by default to every
                                   shown connection that is active. --only sends every lookup to
                                   its servers, also those for a VPN&apos;s own domains; without it,
                                   the other connections&apos; servers are asked again. --clear-global
                                   first turns NetworkManager&apos;s global DNS off, which overrides
                                   every connection
  nimbrel auto [--connection NAME|UUID]... [--clear-global]
                                   go back to automatic DNS (from DHCP)
  nimbrel presets [--json]         list the presets
  nimbrel presets export FILE|-    write the presets as {&quot;presets&quot;: [...]}
  nimbrel presets import FILE|-    add the file&apos;s presets; one with an existing id is updated
  nimbrel test [--json]            measure how fast the servers of each preset answer from here
  nimbrel --help | --version

Exit status:
  0  done
  1  a change or a read failed, standard output could not be written, or no server answered
     the speed test (the reason is on standard error)
  2  usage error: unknown command or option, or a preset or connection name that matches nothing
  3  authorization was cancelled or refused, or nothing could ask for the password

A change asks for the administrator password through your desktop&apos;s polkit agent, or on this
terminal when none runs. Run as root, polkit asks nothing.
</source>
        <translation>Aufruf:
  nimbrel                          startet Nimbrel in der Kontrollleiste (ohne Argumente)
  nimbrel status [--all] [--json]  die angezeigten Verbindungen (mit --all jedes Profil), ihr DNS
                                   und die Voreinstellung, die sie verwenden
  nimbrel use PRESET [--connection NAME|UUID]... [--only] [--clear-global]
                                   wendet eine Voreinstellung an (Name in beliebiger Schreibweise oder
                                   ID); ohne --connection auf jede angezeigte Verbindung, die aktiv ist.
                                   --only sendet jede Anfrage an ihre Server, auch die für die eigenen
                                   Domains eines VPN; ohne die Option werden die Server der anderen
                                   Verbindungen wieder gefragt. --clear-global schaltet vorher das
                                   globale DNS von NetworkManager ab, das Vorrang vor jeder Verbindung hat
  nimbrel auto [--connection NAME|UUID]... [--clear-global]
                                   kehrt zu automatischem DNS zurück (über DHCP)
  nimbrel presets [--json]         listet die Voreinstellungen auf
  nimbrel presets export FILE|-    schreibt die Voreinstellungen als {&quot;presets&quot;: [...]}
  nimbrel presets import FILE|-    fügt die Voreinstellungen der Datei hinzu; eine mit vorhandener ID
                                   wird aktualisiert
  nimbrel test [--json]            misst, wie schnell die Server jeder Voreinstellung von hier aus antworten
  nimbrel --help | --version

Exit-Status:
  0  erledigt
  1  eine Änderung oder ein Lesen ist fehlgeschlagen, die Standardausgabe ließ sich nicht schreiben,
     oder beim Geschwindigkeitstest hat kein Server geantwortet (der Grund steht in der
     Standardfehlerausgabe)
  2  Aufruffehler: unbekannter Befehl oder unbekannte Option, oder der Name einer Voreinstellung oder
     Verbindung passt auf nichts
  3  die Legitimierung wurde abgebrochen oder verweigert, oder nichts konnte nach dem Passwort fragen

Eine Änderung fragt über den polkit-Agenten Ihrer Arbeitsumgebung nach dem Administratorpasswort,
oder in diesem Terminal, wenn keiner läuft. Als root fragt polkit nichts.
</translation>
    </message>
</context>
<context>
    <name>nimbrel::CommandLine</name>
    <message>
        <source>NetworkManager has no connection profiles.</source>
        <translation>NetworkManager hat keine Verbindungsprofile.</translation>
    </message>
    <message>
        <source>No connections are shown. Choose them in Settings, or list every profile with: nimbrel status --all</source>
        <translation>Es werden keine Verbindungen angezeigt. Wählen Sie sie in den Einstellungen aus, oder listen Sie jedes Profil auf mit: nimbrel status --all</translation>
    </message>
    <message>
        <source>CONNECTION</source>
        <translation>VERBINDUNG</translation>
    </message>
    <message>
        <source>KIND</source>
        <translation>ART</translation>
    </message>
    <message>
        <source>STATE</source>
        <translation>ZUSTAND</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>PRESET</source>
        <translation>VOREINSTELLUNG</translation>
    </message>
    <message>
        <source>active</source>
        <translation>aktiv</translation>
    </message>
    <message>
        <source>inactive</source>
        <translation>inaktiv</translation>
    </message>
    <message>
        <source>automatic DNS</source>
        <translation>automatisches DNS</translation>
    </message>
    <message>
        <source>no preset is named &quot;%1&quot;; &quot;nimbrel presets&quot; lists them</source>
        <translation>keine Voreinstellung heißt „%1“; „nimbrel presets“ listet sie auf</translation>
    </message>
    <message>
        <source>no connection is named &quot;%1&quot;; &quot;nimbrel status --all&quot; lists them</source>
        <translation>keine Verbindung heißt „%1“; „nimbrel status --all“ listet sie auf</translation>
    </message>
    <message>
        <source>none of the shown connections is active now. Name one with --connection NAME|UUID (&quot;nimbrel status --all&quot; lists them).</source>
        <translation>keine der angezeigten Verbindungen ist gerade aktiv. Nennen Sie eine mit --connection NAME|UUID („nimbrel status --all“ listet sie auf).</translation>
    </message>
    <message>
        <source>%1: authorization was cancelled; its DNS was not changed.</source>
        <translation>%1: Die Legitimierung wurde abgebrochen; ihr DNS wurde nicht geändert.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password, and there is no terminal to ask on. Run the command in a terminal, where it asks for the password itself, or start your desktop&apos;s polkit authentication agent.</source>
        <translation>Es läuft kein Authentifizierungsagent, der nach einem Administratorpasswort fragen könnte, und es gibt kein Terminal, in dem gefragt werden könnte. Führen Sie den Befehl in einem Terminal aus, wo er selbst nach dem Passwort fragt, oder starten Sie den polkit-Authentifizierungsagenten Ihrer Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>SERVERS</source>
        <translation>SERVER</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>ID</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>Standardeingabe</translation>
    </message>
    <message>
        <source>could not read %1: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>%1: %2; nothing was imported.</source>
        <translation>%1: %2; es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <source>automatic</source>
        <translation>automatisch</translation>
    </message>
    <message>
        <source>%1 (partly)</source>
        <translation>%1 (teilweise)</translation>
    </message>
    <message numerus="yes">
        <source>%n presets are named &quot;%1&quot;; name one by its id: %2</source>
        <translation>
            <numerusform>%n Voreinstellung heißt „%1“; nennen Sie eine über ihre ID: %2</numerusform>
            <numerusform>%n Voreinstellungen heißen „%1“; nennen Sie eine über ihre ID: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n connections are named &quot;%1&quot;; name one by its UUID</source>
        <translation>
            <numerusform>%n Verbindung heißt „%1“; nennen Sie eine über ihre UUID</numerusform>
            <numerusform>%n Verbindungen heißen „%1“; nennen Sie eine über ihre UUID</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2. %3</source>
        <extracomment>A connection&apos;s name, then what happened to it and why, as one line</extracomment>
        <translation>%1: %2. %3</translation>
    </message>
    <message numerus="yes">
        <source>exported %n to %1.</source>
        <translation>
            <numerusform>%n Voreinstellung nach %1 exportiert.</numerusform>
            <numerusform>%n Voreinstellungen nach %1 exportiert.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>imported %n from %1: %2 updated, %3 added.</source>
        <translation>
            <numerusform>%n Voreinstellung aus %1 importiert: %2 aktualisiert, %3 hinzugefügt.</numerusform>
            <numerusform>%n Voreinstellungen aus %1 importiert: %2 aktualisiert, %3 hinzugefügt.</numerusform>
        </translation>
    </message>
    <message>
        <source>the speed test was stopped before its end.</source>
        <translation>der Geschwindigkeitstest wurde vor seinem Ende angehalten.</translation>
    </message>
    <message>
        <source>No preset has servers to test. Add some in Settings, or import them with: nimbrel presets import FILE</source>
        <translation>Keine Voreinstellung hat Server zum Testen. Fügen Sie in den Einstellungen welche hinzu oder importieren Sie sie mit: nimbrel presets import FILE</translation>
    </message>
    <message>
        <source>MEDIAN</source>
        <translation>MEDIAN</translation>
    </message>
    <message>
        <source>SERVER</source>
        <translation>SERVER</translation>
    </message>
    <message>
        <source>LOST</source>
        <translation>VERLOREN</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 von %2</translation>
    </message>
    <message>
        <source>fastest</source>
        <translation>am schnellsten</translation>
    </message>
    <message>
        <source>no server answered within %1 ms. Check that this computer is connected to a network, then test again.</source>
        <translation>kein Server hat innerhalb von %1 ms geantwortet. Prüfen Sie, ob dieser Computer mit einem Netzwerk verbunden ist, und testen Sie erneut.</translation>
    </message>
    <message>
        <source>could not write to standard output: %1</source>
        <translation>konnte nicht auf die Standardausgabe schreiben: %1</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password. Start your desktop&apos;s polkit authentication agent, or run the command in a terminal, where it asks for the password itself.</source>
        <translation>Es läuft kein Authentifizierungsagent, der nach einem Administratorpasswort fragen könnte. Starten Sie den polkit-Authentifizierungsagenten Ihrer Arbeitsumgebung, oder führen Sie den Befehl in einem Terminal aus, wo er selbst nach dem Passwort fragt.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password, and polkit&apos;s text agent pkttyagent, which would ask on this terminal, is not installed. Install the package polkitd, or start your desktop&apos;s polkit authentication agent.</source>
        <translation>Es läuft kein Authentifizierungsagent, der nach einem Administratorpasswort fragen könnte, und der Textagent von polkit, pkttyagent, der in diesem Terminal fragen würde, ist nicht installiert. Installieren Sie das Paket polkitd, oder starten Sie den polkit-Authentifizierungsagenten Ihrer Arbeitsumgebung.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password, and polkit&apos;s text agent pkttyagent could not take its place on this terminal: it ended or did not register with polkit in time. Start your desktop&apos;s polkit authentication agent, or try again.</source>
        <translation>Es läuft kein Authentifizierungsagent, der nach einem Administratorpasswort fragen könnte, und der Textagent von polkit, pkttyagent, konnte in diesem Terminal nicht an seine Stelle treten: Er wurde beendet oder hat sich nicht rechtzeitig bei polkit angemeldet. Starten Sie den polkit-Authentifizierungsagenten Ihrer Arbeitsumgebung, oder versuchen Sie es erneut.</translation>
    </message>
    <message>
        <source>%1 is larger than %2; nothing was imported.</source>
        <translation>%1 ist größer als %2; es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>authorization was cancelled; the global DNS and every connection&apos;s DNS stay as they were.</source>
        <translation>die Legitimierung wurde abgebrochen; das globale DNS und das DNS jeder Verbindung bleiben, wie sie waren.</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <extracomment>A connection&apos;s servers, then how their lookups are encrypted (&quot;🔒 TLS&quot;)</extracomment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>ENCRYPTION</source>
        <translation>VERSCHLÜSSELUNG</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1, %2: %3</translation>
    </message>
    <message>
        <source>Try &quot;nimbrel --help&quot; for more information.</source>
        <translation>„nimbrel --help“ liefert weitere Informationen.</translation>
    </message>
    <message>
        <source>your administrator allows only the presets they provide, and &quot;%1&quot; is not one of them; &quot;nimbrel presets&quot; lists them</source>
        <translation>Ihre Administration erlaubt nur die von ihr bereitgestellten Voreinstellungen, und „%1“ gehört nicht dazu; „nimbrel presets“ listet sie auf</translation>
    </message>
    <message>
        <source>your administrator does not allow automatic DNS; choose one of the presets they provide (&quot;nimbrel presets&quot; lists them).</source>
        <translation>Ihre Administration erlaubt kein automatisches DNS; wählen Sie eine der bereitgestellten Voreinstellungen („nimbrel presets“ listet sie auf).</translation>
    </message>
    <message>
        <source>provided by your administrator</source>
        <translation>von Ihrer Administration bereitgestellt</translation>
    </message>
    <message>
        <source>your administrator does not allow changing presets; nothing was imported.</source>
        <translation>Ihre Administration erlaubt keine Änderung der Voreinstellungen; nichts wurde importiert.</translation>
    </message>
    <message>
        <source>%1: presets[%2] is provided by your administrator and cannot be changed by an import; nothing was imported.</source>
        <translation>%1: presets[%2] wird von Ihrer Administration bereitgestellt und kann nicht durch einen Import geändert werden; nichts wurde importiert.</translation>
    </message>
</context>
<context>
    <name>nimbrel::ConnectionTexts</name>
    <message>
        <source>Wi-Fi</source>
        <translation>WLAN</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Aktiv</translation>
    </message>
</context>
<context>
    <name>nimbrel::ConnectionsTab</name>
    <message>
        <source>Show these connections in the menu:</source>
        <translation>Diese Verbindungen im Menü anzeigen:</translation>
    </message>
</context>
<context>
    <name>nimbrel::DNSPreset</name>
    <message>
        <source>not an object</source>
        <translation>kein Objekt</translation>
    </message>
    <message>
        <source>not one name for each server</source>
        <translation>nicht ein Name je Server</translation>
    </message>
</context>
<context>
    <name>nimbrel::EncryptionTexts</name>
    <message>
        <source>Encrypted DNS needs systemd-resolved</source>
        <translation>Verschlüsseltes DNS braucht systemd-resolved</translation>
    </message>
    <message>
        <source>When available</source>
        <translation>Wenn verfügbar</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Erforderlich</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Aus</translation>
    </message>
    <message>
        <source>TLS when available</source>
        <translation>TLS wenn verfügbar</translation>
    </message>
    <message>
        <source>TLS</source>
        <translation>TLS</translation>
    </message>
    <message>
        <source>Encrypted when the server offers it, server identity checked</source>
        <translation>Verschlüsselt, wenn der Server es anbietet, Serveridentität geprüft</translation>
    </message>
    <message>
        <source>Encrypted when the server offers it</source>
        <translation>Verschlüsselt, wenn der Server es anbietet</translation>
    </message>
    <message>
        <source>Encrypted, server identity checked</source>
        <translation>Verschlüsselt, Serveridentität geprüft</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>Verschlüsselt</translation>
    </message>
</context>
<context>
    <name>nimbrel::GeneralTab</name>
    <message>
        <source>Launch at login</source>
        <translation>Beim Anmelden starten</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Automatisch nach Aktualisierungen suchen</translation>
    </message>
    <message>
        <source>Updates for this build come with your distribution.</source>
        <translation>Aktualisierungen dieser Ausgabe kommen mit Ihrer Distribution.</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Jetzt suchen</translation>
    </message>
    <message>
        <source>Never checked for updates</source>
        <translation>Noch nie nach Aktualisierungen gesucht</translation>
    </message>
    <message>
        <source>Last checked %1</source>
        <translation>Zuletzt gesucht: %1</translation>
    </message>
    <message>
        <source>Last check failed: %1, %2</source>
        <translation>Letzte Suche fehlgeschlagen: %1, %2</translation>
    </message>
    <message>
        <source>Show a notification after each change</source>
        <translation>Nach jeder Änderung eine Benachrichtigung anzeigen</translation>
    </message>
    <message>
        <source>Send every lookup to the chosen servers</source>
        <translation>Jede Anfrage an die gewählten Server senden</translation>
    </message>
    <message>
        <source>Other connections&apos; DNS servers are no longer asked, and the domains of a VPN go to the chosen servers too, which may not know them. Switching to Automatic (DHCP) gives a connection back the priority it had.</source>
        <translation>Die DNS-Server anderer Verbindungen werden nicht mehr gefragt, und auch die Domains eines VPN gehen an die gewählten Server, die sie vielleicht nicht kennen. Der Wechsel zu Automatisch (DHCP) gibt einer Verbindung ihre frühere Priorität zurück.</translation>
    </message>
    <message>
        <source>Set by your administrator</source>
        <translation>Von Ihrer Administration festgelegt</translation>
    </message>
</context>
<context>
    <name>nimbrel::GlobalDnsTexts</name>
    <message>
        <source>NetworkManager&apos;s global DNS overrides every connection</source>
        <translation>Das globale DNS von NetworkManager hat Vorrang vor jeder Verbindung</translation>
    </message>
    <message>
        <source>NetworkManager&apos;s global DNS (%1) overrides every connection</source>
        <translation>Das globale DNS von NetworkManager (%1) hat Vorrang vor jeder Verbindung</translation>
    </message>
    <message>
        <source>It is set in NetworkManager&apos;s configuration files, by a [global-dns] section in /etc/NetworkManager/NetworkManager.conf or in a file in /etc/NetworkManager/conf.d, and NetworkManager does not let it be changed from here. An administrator can remove that section and restart NetworkManager.</source>
        <translation>Es ist in den Konfigurationsdateien von NetworkManager festgelegt, durch einen Abschnitt [global-dns] in /etc/NetworkManager/NetworkManager.conf oder in einer Datei in /etc/NetworkManager/conf.d, und NetworkManager lässt es von hier aus nicht ändern. Ein Administrator kann diesen Abschnitt entfernen und NetworkManager neu starten.</translation>
    </message>
    <message>
        <source>While it is set, NetworkManager ignores the DNS servers of every connection, so switching %1 to %2 would change nothing.</source>
        <translation>Solange es festgelegt ist, übergeht NetworkManager die DNS-Server jeder Verbindung; %1 auf %2 umzustellen würde also nichts ändern.</translation>
    </message>
    <message>
        <source>%1 turns the global DNS off (this needs an administrator password) and then makes the switch.</source>
        <translation>%1 schaltet das globale DNS ab (dafür ist ein Administratorpasswort nötig) und stellt danach um.</translation>
    </message>
    <message>
        <source>Use Per-Connection DNS</source>
        <translation>DNS je Verbindung verwenden</translation>
    </message>
    <message>
        <source>All Networks</source>
        <translation>Alle Netzwerke</translation>
    </message>
    <message>
        <source>no servers</source>
        <translation>keine Server</translation>
    </message>
    <message>
        <source>per connection</source>
        <translation>je Verbindung</translation>
    </message>
</context>
<context>
    <name>nimbrel::JsonRead</name>
    <message>
        <source>not a number</source>
        <translation>keine Zahl</translation>
    </message>
    <message>
        <source>not an integer that fits in 64 bits</source>
        <translation>keine ganze Zahl, die in 64 Bit passt</translation>
    </message>
    <message>
        <source>not true or false</source>
        <translation>weder true noch false</translation>
    </message>
    <message>
        <source>not a string</source>
        <translation>keine Zeichenkette</translation>
    </message>
    <message>
        <source>not an array</source>
        <translation>keine Liste</translation>
    </message>
    <message>
        <source>not a UUID</source>
        <translation>keine UUID</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>fehlt</translation>
    </message>
</context>
<context>
    <name>nimbrel::LeftoverRule</name>
    <message>
        <source>Remove the old passwordless-sudo rule?</source>
        <translation>Die alte Regel für sudo ohne Passwort entfernen?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Entfernen</translation>
    </message>
    <message>
        <source>Leave It</source>
        <translation>Belassen</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove it</source>
        <translation>Sie konnte nicht entfernt werden</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Entfernt</translation>
    </message>
    <message>
        <source>The old rule is gone. Nimbrel no longer needs it.</source>
        <translation>Die alte Regel ist entfernt. Nimbrel braucht sie nicht mehr.</translation>
    </message>
    <message>
        <source>An earlier version of Nimbrel installed a rule at %1 so it could change DNS without a password.

This version uses NetworkManager&apos;s own configuration interface instead and never runs those commands, so that rule now grants passwordless root for nothing. Any program running as you can still use it.

Removing it asks for your password once.</source>
        <translation>Eine frühere Version von Nimbrel hat unter %1 eine Regel angelegt, um DNS ohne Passwort ändern zu können.

Diese Version verwendet stattdessen die Konfigurationsschnittstelle von NetworkManager und führt diese Befehle nie aus. Die Regel gewährt root-Rechte ohne Passwort also für nichts – und jedes Programm, das unter Ihrem Benutzer läuft, kann sie weiterhin nutzen.

Zum Entfernen wird einmal nach Ihrem Passwort gefragt.</translation>
    </message>
    <message>
        <source>Remove it manually with:

%1</source>
        <translation>Entfernen Sie sie von Hand mit:

%1</translation>
    </message>
</context>
<context>
    <name>nimbrel::LimitedRead</name>
    <message>
        <source>not a regular file</source>
        <translation>keine reguläre Datei</translation>
    </message>
</context>
<context>
    <name>nimbrel::LinuxSystemResolver</name>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
    <message>
        <source>The device %1 is not there.</source>
        <translation>Das Gerät %1 ist nicht vorhanden.</translation>
    </message>
    <message>
        <source>systemd-resolved did not tell its servers: %1</source>
        <translation>systemd-resolved hat seine Server nicht genannt: %1</translation>
    </message>
    <message>
        <source>systemd-resolved told its servers in a form not understood.</source>
        <translation>systemd-resolved hat seine Server in einer unverständlichen Form genannt.</translation>
    </message>
    <message>
        <source>NetworkManager told its DNS configuration in a form not understood.</source>
        <translation>NetworkManager hat seine DNS-Konfiguration in einer unverständlichen Form genannt.</translation>
    </message>
</context>
<context>
    <name>nimbrel::LookupTargetsReader</name>
    <message>
        <source>systemd-resolved told its servers in a form not understood.</source>
        <translation>systemd-resolved hat seine Server in einer unverständlichen Form genannt.</translation>
    </message>
    <message>
        <source>systemd-resolved did not tell its servers: %1</source>
        <translation>systemd-resolved hat seine Server nicht genannt: %1</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 konnte nicht gelesen werden: %2</translation>
    </message>
</context>
<context>
    <name>nimbrel::LookupTexts</name>
    <message>
        <source>%1 and %2</source>
        <translation>%1 und %2</translation>
    </message>
    <message>
        <source>NetworkManager’s global DNS (%1)</source>
        <translation>das globale DNS von NetworkManager (%1)</translation>
    </message>
    <message>
        <source>the resolver’s own servers (%1)</source>
        <translation>die eigenen Server des Resolvers (%1)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>the connection on %1 (%2)</source>
        <translation>die Verbindung auf %1 (%2)</translation>
    </message>
    <message>
        <source>Lookups also go to %1.</source>
        <translation>Anfragen gehen auch an %1.</translation>
    </message>
    <message>
        <source>Lookups go to %1 instead.</source>
        <translation>Anfragen gehen stattdessen an %1.</translation>
    </message>
</context>
<context>
    <name>nimbrel::MenuController</name>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Nimbrel could not use its settings file</source>
        <translation>Nimbrel konnte seine Einstellungsdatei nicht verwenden</translation>
    </message>
    <message>
        <source>Nimbrel could not use a file of your administrator&apos;s</source>
        <translation>Nimbrel konnte eine Datei Ihrer Administration nicht verwenden</translation>
    </message>
</context>
<context>
    <name>nimbrel::MenuLayout</name>
    <message>
        <source>%1 (partly)</source>
        <translation>%1 (teilweise)</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerCall</name>
    <message>
        <source>NetworkManager did not answer in time.</source>
        <translation>NetworkManager hat nicht rechtzeitig geantwortet.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerDns</name>
    <message>
        <source>NetworkManager told its DNS configuration without a list of servers.</source>
        <translation>NetworkManager hat seine DNS-Konfiguration ohne eine Liste von Servern genannt.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerPreferences</name>
    <message>
        <source>The configuration was opened for reading only.</source>
        <translation>Die Konfiguration wurde nur zum Lesen geöffnet.</translation>
    </message>
    <message>
        <source>This connection has no IP settings.</source>
        <translation>Diese Verbindung hat keine IP-Einstellungen.</translation>
    </message>
    <message>
        <source>Another connection has the lowest DNS priority there is, so this one cannot be put before it.</source>
        <translation>Eine andere Verbindung hat die niedrigste DNS-Priorität, die es gibt; diese kann deshalb nicht vor sie gestellt werden.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerStore</name>
    <message>
        <source>NetworkManager is not running.</source>
        <translation>NetworkManager läuft nicht.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NoTrayWindow</name>
    <message>
        <source>Nimbrel – No System Tray</source>
        <translation>Nimbrel – Kein Systembereich</translation>
    </message>
    <message>
        <source>No system tray found</source>
        <translation>Kein Systembereich gefunden</translation>
    </message>
    <message>
        <source>Nimbrel lives in the system tray, but this desktop has none, so its icon and menu have nowhere to go.

On GNOME, install the “AppIndicator and KStatusNotifierItem Support” extension (Debian package gnome-shell-extension-appindicator) and turn it on in Extensions.

On other desktops, add a system tray (also called notification area or status notifier) to the panel.

Nimbrel puts its icon up as soon as a tray appears, and this window then closes by itself. Closing it quits Nimbrel.</source>
        <translation>Nimbrel lebt im Systembereich der Leiste, doch diese Arbeitsumgebung hat keinen, daher haben Symbol und Menü keinen Platz.

Installieren Sie unter GNOME die Erweiterung „AppIndicator and KStatusNotifierItem Support“ (Debian-Paket gnome-shell-extension-appindicator) und schalten Sie sie unter „Erweiterungen“ ein.

Fügen Sie in anderen Arbeitsumgebungen der Leiste einen Systembereich hinzu (auch Benachrichtigungsfeld oder Statusbereich genannt).

Sobald ein Systembereich erscheint, zeigt Nimbrel dort sein Symbol, und dieses Fenster schließt sich von selbst. Wenn Sie es schließen, wird Nimbrel beendet.</translation>
    </message>
    <message>
        <source>Open Settings…</source>
        <translation>Einstellungen öffnen…</translation>
    </message>
    <message>
        <source>Quit Nimbrel</source>
        <translation>Nimbrel beenden</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetFileTransfer</name>
    <message>
        <source>Preset files (*.json);;All files (*)</source>
        <translation>Voreinstellungsdateien (*.json);;Alle Dateien (*)</translation>
    </message>
    <message>
        <source>Import Presets</source>
        <translation>Voreinstellungen importieren</translation>
    </message>
    <message>
        <source>Export Presets</source>
        <translation>Voreinstellungen exportieren</translation>
    </message>
    <message>
        <source>Couldn&apos;t import &quot;%1&quot;: it is larger than %2. Nothing was imported.</source>
        <translation>„%1“ konnte nicht importiert werden: Die Datei ist größer als %2. Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>Couldn&apos;t read &quot;%1&quot;: %2. Choose a file you can read.</source>
        <translation>„%1“ konnte nicht gelesen werden: %2. Wählen Sie eine Datei, die Sie lesen können.</translation>
    </message>
    <message>
        <source>Couldn&apos;t import &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht importiert werden: %2</translation>
    </message>
    <message>
        <source>Imported one preset from &quot;%1&quot;.</source>
        <translation>Eine Voreinstellung aus „%1“ importiert.</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n presets from &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Voreinstellung aus „%1“ importiert.</numerusform>
            <numerusform>%n Voreinstellungen aus „%1“ importiert.</numerusform>
        </translation>
    </message>
    <message>
        <source>Couldn&apos;t export to &quot;%1&quot;: %2. Choose a folder you can write to.</source>
        <translation>Export nach „%1“ nicht möglich: %2. Wählen Sie einen Ordner, in den Sie schreiben können.</translation>
    </message>
    <message>
        <source>Exported one preset to &quot;%1&quot;.</source>
        <translation>Eine Voreinstellung nach „%1“ exportiert.</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n presets to &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n Voreinstellung nach „%1“ exportiert.</numerusform>
            <numerusform>%n Voreinstellungen nach „%1“ exportiert.</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetInput</name>
    <message>
        <source>Name cannot be empty</source>
        <translation>Der Name darf nicht leer sein</translation>
    </message>
    <message>
        <source>At least one server is required</source>
        <translation>Mindestens ein Server ist nötig</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid IP address</source>
        <translation>„%1“ ist keine gültige IP-Adresse</translation>
    </message>
    <message numerus="yes">
        <source>Name cannot be longer than %n characters</source>
        <translation>
            <numerusform>Der Name darf nicht länger als %n Zeichen sein</numerusform>
            <numerusform>Der Name darf nicht länger als %n Zeichen sein</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>A preset cannot have more than %n servers</source>
        <translation>
            <numerusform>Eine Voreinstellung darf nicht mehr als %n Server haben</numerusform>
            <numerusform>Eine Voreinstellung darf nicht mehr als %n Server haben</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid host name</source>
        <translation>„%1“ ist kein gültiger Hostname</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is more than one address: put one server on each line</source>
        <translation>„%1“ sind mehrere Adressen: Schreiben Sie jeden Server in eine eigene Zeile</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetRow</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Move earlier in the menu</source>
        <translation>Im Menü nach oben verschieben</translation>
    </message>
    <message>
        <source>Move later in the menu</source>
        <translation>Im Menü nach unten verschieben</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>Voreinstellung löschen</translation>
    </message>
    <message>
        <source>Servers, one per line</source>
        <translation>Server, einer pro Zeile</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Geschwindigkeit: %1</translation>
    </message>
    <message>
        <source>Servers, one per line, e.g. 1.1.1.1 or 1.1.1.1#cloudflare-dns.com</source>
        <translation>Server, einer pro Zeile, z.&#xa0;B. 1.1.1.1 oder 1.1.1.1#cloudflare-dns.com</translation>
    </message>
    <message>
        <source>Encryption (DNS over TLS)</source>
        <translation>Verschlüsselung (DNS über TLS)</translation>
    </message>
    <message>
        <source>Encryption (DNS over TLS):</source>
        <translation>Verschlüsselung (DNS über TLS):</translation>
    </message>
    <message>
        <source>&quot;%1&quot; never falls back to plaintext. The server&apos;s identity is checked only where systemd-resolved&apos;s own DNSOverTLS setting is &quot;yes&quot;.</source>
        <translation>„%1“ fällt nie auf Klartext zurück. Die Identität des Servers wird nur geprüft, wo die eigene DNSOverTLS-Einstellung von systemd-resolved „yes“ lautet.</translation>
    </message>
    <message>
        <source>Provided by your administrator</source>
        <translation>Von Ihrer Administration bereitgestellt</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetTransfer</name>
    <message>
        <source>&quot;%1&quot; is not an IP address</source>
        <translation>„%1“ ist keine IP-Adresse</translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation>kein JSON: %1 bei Byte %2</translation>
    </message>
    <message>
        <source>no server listed</source>
        <translation>kein Server angegeben</translation>
    </message>
    <message>
        <source>New Preset</source>
        <translation>Neue Voreinstellung</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>kein Objekt</translation>
    </message>
    <message>
        <source>not an array</source>
        <translation>keine Liste</translation>
    </message>
    <message>
        <source>the same id as an earlier preset</source>
        <translation>dieselbe ID wie eine frühere Voreinstellung</translation>
    </message>
    <message numerus="yes">
        <source>more than %n characters</source>
        <translation>
            <numerusform>mehr als %n Zeichen</numerusform>
            <numerusform>mehr als %n Zeichen</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>more than %n servers</source>
        <translation>
            <numerusform>mehr als %n Server</numerusform>
            <numerusform>mehr als %n Server</numerusform>
        </translation>
    </message>
    <message>
        <source>would make the settings larger than %1</source>
        <translation>würde die Einstellungen größer als %1 machen</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a host name</source>
        <translation>„%1“ ist kein Hostname</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>die Datei ist leer</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetsTab</name>
    <message>
        <source>Add Preset</source>
        <translation>Voreinstellung hinzufügen</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importieren…</translation>
    </message>
    <message>
        <source>Add the presets of a file; a preset already here is updated</source>
        <translation>Die Voreinstellungen einer Datei hinzufügen; eine bereits vorhandene wird aktualisiert</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Voreinstellungen importieren</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exportieren…</translation>
    </message>
    <message>
        <source>Save every preset to a file</source>
        <translation>Alle Voreinstellungen in einer Datei speichern</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Voreinstellungen exportieren</translation>
    </message>
    <message>
        <source>Deleted &quot;%1&quot;.</source>
        <translation>„%1“ gelöscht.</translation>
    </message>
    <message numerus="yes">
        <source>Deleted %n presets.</source>
        <translation>
            <numerusform>%n Voreinstellung gelöscht.</numerusform>
            <numerusform>%n Voreinstellungen gelöscht.</numerusform>
        </translation>
    </message>
    <message>
        <source>Your administrator manages the presets on this computer: they cannot be added, changed or imported here.</source>
        <translation>Ihre Administration verwaltet die Voreinstellungen auf diesem Computer: Sie können hier nicht hinzugefügt, geändert oder importiert werden.</translation>
    </message>
    <message>
        <source>On this computer only the presets your administrator provides can be applied.</source>
        <translation>Auf diesem Computer können nur die Voreinstellungen Ihrer Administration angewendet werden.</translation>
    </message>
</context>
<context>
    <name>nimbrel::ProfileDNS</name>
    <message>
        <source>This connection shares its network with other devices and takes no DNS servers.</source>
        <translation>Diese Verbindung teilt ihr Netzwerk mit anderen Geräten und nimmt keine DNS-Server an.</translation>
    </message>
    <message>
        <source>This connection has IPv4 turned off.</source>
        <translation>Bei dieser Verbindung ist IPv4 ausgeschaltet.</translation>
    </message>
    <message>
        <source>This connection has IPv6 turned off.</source>
        <translation>Bei dieser Verbindung ist IPv6 ausgeschaltet.</translation>
    </message>
</context>
<context>
    <name>nimbrel::RegularFile</name>
    <message>
        <source>a symbolic link</source>
        <translation>eine symbolische Verknüpfung</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>ein Ordner</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>eine benannte Pipe (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>ein Socket</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>ein Gerät</translation>
    </message>
    <message>
        <source>something other than a file</source>
        <translation>etwas anderes als eine Datei</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot; for writing: it is %2, not a regular file; nothing was written</source>
        <extracomment>%1 is a path, %2 what is there, such as &quot;a symbolic link&quot;</extracomment>
        <translation>„%1“ konnte nicht zum Schreiben geöffnet werden: Es ist %2, keine reguläre Datei; nichts wurde geschrieben</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot; for writing: %2</source>
        <translation>„%1“ konnte nicht zum Schreiben geöffnet werden: %2</translation>
    </message>
    <message>
        <source>Could not replace &quot;%1&quot;: no temporary file could be made beside it: %2</source>
        <translation>„%1“ konnte nicht ersetzt werden: Daneben konnte keine temporäre Datei angelegt werden: %2</translation>
    </message>
    <message>
        <source>Could not write the folder &quot;%1&quot; to the disk: %2</source>
        <translation>Der Ordner „%1“ konnte nicht auf den Datenträger geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht geschrieben werden: %2</translation>
    </message>
    <message>
        <source>Could not replace &quot;%1&quot;: %2</source>
        <translation>„%1“ konnte nicht ersetzt werden: %2</translation>
    </message>
    <message>
        <source>a symbolic link to nothing</source>
        <translation>eine symbolische Verknüpfung ins Leere</translation>
    </message>
    <message>
        <source>a symbolic link to %1</source>
        <extracomment>%1 is what the link leads to, such as &quot;a folder&quot;</extracomment>
        <translation>eine symbolische Verknüpfung (Ziel: %1)</translation>
    </message>
</context>
<context>
    <name>nimbrel::ResolvedLinkResolver</name>
    <message>
        <source>There is no network interface %1.</source>
        <translation>Es gibt keine Netzwerkschnittstelle %1.</translation>
    </message>
    <message>
        <source>systemd-resolved sent an answer that could not be read.</source>
        <translation>systemd-resolved hat eine Antwort gesendet, die nicht gelesen werden konnte.</translation>
    </message>
</context>
<context>
    <name>nimbrel::ServiceID</name>
    <message>
        <source>not a string</source>
        <translation>keine Zeichenkette</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsDocument</name>
    <message>
        <source>not JSON: %1 at offset %2</source>
        <translation>kein JSON: %1 an Position %2</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>kein Objekt</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsModel</name>
    <message>
        <source>%1. Nothing was changed; correct the file and import it again.</source>
        <translation>%1. Es wurde nichts geändert; korrigieren Sie die Datei und importieren Sie sie erneut.</translation>
    </message>
    <message>
        <source>the presets are in the list but couldn&apos;t be saved: %1</source>
        <translation>die Voreinstellungen stehen in der Liste, konnten aber nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t enable launch at login. Check that your autostart folder can be written. (%1)</source>
        <translation>Starten beim Anmelden konnte nicht eingeschaltet werden. Prüfen Sie, ob in Ihren Autostart-Ordner geschrieben werden kann. (%1)</translation>
    </message>
    <message>
        <source>Couldn&apos;t disable launch at login. Check that your autostart folder can be written. (%1)</source>
        <translation>Starten beim Anmelden konnte nicht ausgeschaltet werden. Prüfen Sie, ob in Ihren Autostart-Ordner geschrieben werden kann. (%1)</translation>
    </message>
    <message>
        <source>%1. Nothing was imported.</source>
        <translation>%1. Es wurde nichts importiert.</translation>
    </message>
    <message>
        <source>the settings file could not be read, so nothing was saved: %1</source>
        <translation>die Einstellungsdatei konnte nicht gelesen werden, daher wurde nichts gespeichert: %1</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsStore</name>
    <message>
        <source>&quot;%1&quot; could not be used (%2) and could not be moved aside (%3)</source>
        <translation>„%1“ war nicht verwendbar (%2) und konnte nicht beiseitegelegt werden (%3)</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Der Ordner „%1“ konnte nicht angelegt werden: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2, not a regular file; it was left as it is</source>
        <extracomment>%1 is a path, %2 what is there, such as &quot;a named pipe (FIFO)&quot;</extracomment>
        <translation>„%1“ ist %2, keine reguläre Datei; es wurde gelassen, wie es ist</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be read (%2); it was left as it is</source>
        <translation>„%1“ konnte nicht gelesen werden (%2); die Datei wurde gelassen, wie sie ist</translation>
    </message>
    <message>
        <source>The settings would be larger than 1 MiB; nothing was saved</source>
        <translation>Die Einstellungen wären größer als 1 MiB; nichts wurde gespeichert</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be used (%2). It was moved to &quot;%3&quot;, and the default presets are used.</source>
        <extracomment>%1 is the path of the settings file, %2 what is wrong with it, %3 the path it was moved to</extracomment>
        <translation>„%1“ konnte nicht verwendet werden (%2). Die Datei wurde nach „%3“ verschoben; es gelten die Standard-Voreinstellungen.</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsView</name>
    <message>
        <source>DNS Servers</source>
        <translation>DNS-Server</translation>
    </message>
    <message>
        <source>Connections</source>
        <translation>Verbindungen</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Allgemein</translation>
    </message>
    <message>
        <source>The settings shown are the defaults: %1. Make the settings folder writable and start Nimbrel again.</source>
        <translation>Angezeigt werden die Standardeinstellungen: %1. Machen Sie den Einstellungsordner beschreibbar und starten Sie Nimbrel neu.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save settings: %1</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden: %1</translation>
    </message>
    <message>
        <source>Nimbrel Settings</source>
        <translation>Nimbrel-Einstellungen</translation>
    </message>
</context>
<context>
    <name>nimbrel::SpeedTest</name>
    <message>
        <source>DNS over TLS cannot be measured in this program.</source>
        <translation>DNS über TLS kann in diesem Programm nicht gemessen werden.</translation>
    </message>
</context>
<context>
    <name>nimbrel::SpeedTestPanel</name>
    <message>
        <source>%1, %2</source>
        <translation>%1, %2</translation>
    </message>
    <message>
        <source>%1 · fastest</source>
        <translation>%1 · am schnellsten</translation>
    </message>
    <message>
        <source>Test Speed</source>
        <translation>Geschwindigkeit testen</translation>
    </message>
    <message>
        <source>Measure how fast the servers of each preset answer on the network you are on now</source>
        <translation>Messen, wie schnell die Server jeder Voreinstellung im aktuellen Netzwerk antworten</translation>
    </message>
    <message>
        <source>%v of %m queries</source>
        <translation>%v von %m Anfragen</translation>
    </message>
    <message>
        <source>Speed test progress</source>
        <translation>Fortschritt des Geschwindigkeitstests</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Cancel the speed test</source>
        <translation>Geschwindigkeitstest abbrechen</translation>
    </message>
    <message>
        <source>Testing the servers of every preset…</source>
        <translation>Die Server jeder Voreinstellung werden getestet…</translation>
    </message>
    <message>
        <source>The speed test was cancelled.</source>
        <translation>Der Geschwindigkeitstest wurde abgebrochen.</translation>
    </message>
</context>
<context>
    <name>nimbrel::SpeedTexts</name>
    <message>
        <source>%1 ms</source>
        <translation>%1 ms</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>keine Antwort</translation>
    </message>
    <message>
        <source>testing…</source>
        <translation>wird getestet…</translation>
    </message>
    <message>
        <source>%1 of %2 lost</source>
        <translation>%1 von %2 verloren</translation>
    </message>
    <message>
        <source>%1: %2, %3 of %4 answered</source>
        <translation>%1: %2, %3 von %4 beantwortet</translation>
    </message>
    <message>
        <source>%1: no answer, %2 lost</source>
        <translation>%1: keine Antwort, %2 verloren</translation>
    </message>
    <message>
        <source>%1: testing…</source>
        <translation>%1: wird getestet…</translation>
    </message>
    <message>
        <source>Measured %1: %2 queries to each server, for names under %3.</source>
        <translation>Gemessen %1: %2 Anfragen an jeden Server, für Namen unter %3.</translation>
    </message>
    <message>
        <source>%1 (TLS set-up %2)</source>
        <translation>%1 (TLS-Aufbau %2)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
</context>
<context>
    <name>nimbrel::SslDNSOverTLSClient</name>
    <message>
        <source>The server closed the connection.</source>
        <translation>Der Server hat die Verbindung geschlossen.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address.</source>
        <translation>„%1“ ist keine IP-Adresse.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate did not pass the check: %1</source>
        <translation>Das Zertifikat des Servers hat die Prüfung nicht bestanden: %1</translation>
    </message>
    <message>
        <source>The server takes no connections on port %1.</source>
        <translation>Der Server nimmt auf Port %1 keine Verbindungen an.</translation>
    </message>
    <message>
        <source>No TLS connection: %1</source>
        <translation>Keine TLS-Verbindung: %1</translation>
    </message>
    <message>
        <source>No TLS connection within %1 ms.</source>
        <translation>Keine TLS-Verbindung innerhalb von %1 ms.</translation>
    </message>
</context>
<context>
    <name>nimbrel::StatusLine</name>
    <message>
        <source>Undo</source>
        <translation>Rückgängig</translation>
    </message>
</context>
<context>
    <name>nimbrel::StatusMenu</name>
    <message>
        <source>unavailable</source>
        <translation>nicht verfügbar</translation>
    </message>
    <message>
        <source>No network services selected</source>
        <translation>Keine Netzwerkdienste ausgewählt</translation>
    </message>
    <message>
        <source>Automatic (DHCP)</source>
        <translation>Automatisch (DHCP)</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Nach Aktualisierungen suchen…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Einstellungen…</translation>
    </message>
    <message>
        <source>Quit Nimbrel</source>
        <translation>Nimbrel beenden</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatisch</translation>
    </message>
    <message>
        <source>Encrypted DNS is set per connection only</source>
        <translation>Verschlüsseltes DNS gibt es nur pro Verbindung</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateAlerts</name>
    <message>
        <source>It came out on %1. You have version %2.</source>
        <translation>Sie ist am %1 erschienen. Sie haben Version %2.</translation>
    </message>
    <message>
        <source>You have version %1.</source>
        <translation>Sie haben Version %1.</translation>
    </message>
    <message>
        <source>Nimbrel %1 is available.</source>
        <translation>Nimbrel %1 ist verfügbar.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Herunterladen</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Später</translation>
    </message>
    <message>
        <source>Nimbrel is up to date.</source>
        <translation>Nimbrel ist auf dem neuesten Stand.</translation>
    </message>
    <message>
        <source>Version %1 is the newest version.</source>
        <translation>Version %1 ist die neueste Version.</translation>
    </message>
    <message>
        <source>You have version %1; the newest release is %2.</source>
        <translation>Sie haben Version %1; die neueste Veröffentlichung ist %2.</translation>
    </message>
    <message>
        <source>Nimbrel could not check for updates.</source>
        <translation>Nimbrel konnte nicht nach Aktualisierungen suchen.</translation>
    </message>
    <message>
        <source>This build has no update feed; updates come with your distribution.</source>
        <translation>Diese Ausgabe hat keine Aktualisierungsquelle; Aktualisierungen kommen mit Ihrer Distribution.</translation>
    </message>
    <message>
        <source>The web browser could not be opened.</source>
        <translation>Der Webbrowser konnte nicht geöffnet werden.</translation>
    </message>
    <message>
        <source>Nimbrel %1 is available at %2</source>
        <translation>Nimbrel %1 ist unter %2 erhältlich</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateFeed</name>
    <message>
        <source>The update feed is empty or damaged.</source>
        <translation>Die Aktualisierungsquelle ist leer oder beschädigt.</translation>
    </message>
    <message>
        <source>The update feed is not a list of Nimbrel releases.</source>
        <translation>Die Aktualisierungsquelle ist keine Liste von Nimbrel-Veröffentlichungen.</translation>
    </message>
    <message>
        <source>The update feed is damaged and could not be read.</source>
        <translation>Die Aktualisierungsquelle ist beschädigt und konnte nicht gelesen werden.</translation>
    </message>
    <message>
        <source>The update feed is for another application (%1).</source>
        <translation>Die Aktualisierungsquelle gehört zu einer anderen Anwendung (%1).</translation>
    </message>
    <message>
        <source>The update feed lists no releases.</source>
        <translation>Die Aktualisierungsquelle nennt keine Veröffentlichungen.</translation>
    </message>
    <message>
        <source>The update feed gives no web address for version %1.</source>
        <translation>Die Aktualisierungsquelle nennt keine Webadresse für Version %1.</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateFetcher</name>
    <message>
        <source>The update server did not answer in time.</source>
        <translation>Der Aktualisierungsserver hat nicht rechtzeitig geantwortet.</translation>
    </message>
    <message>
        <source>The update feed is too large to be genuine.</source>
        <translation>Die Aktualisierungsquelle ist zu groß, um echt zu sein.</translation>
    </message>
    <message>
        <source>The update server sent the feed packed in a form Nimbrel cannot read.</source>
        <translation>Der Aktualisierungsserver hat die Quelle in einer Form gepackt geschickt, die Nimbrel nicht lesen kann.</translation>
    </message>
    <message>
        <source>The update feed arrived damaged and could not be unpacked.</source>
        <translation>Die Aktualisierungsquelle kam beschädigt an und konnte nicht entpackt werden.</translation>
    </message>
    <message>
        <source>The update server has no update feed at this address (error %1).</source>
        <translation>Der Aktualisierungsserver hat unter dieser Adresse keine Aktualisierungsquelle (Fehler %1).</translation>
    </message>
    <message>
        <source>The update server reported a problem (error %1).</source>
        <translation>Der Aktualisierungsserver hat ein Problem gemeldet (Fehler %1).</translation>
    </message>
    <message>
        <source>The update server sent Nimbrel on too many times.</source>
        <translation>Der Aktualisierungsserver hat Nimbrel zu oft weitergeleitet.</translation>
    </message>
    <message>
        <source>The update server could not prove its identity: its security certificate was not accepted.</source>
        <translation>Der Aktualisierungsserver konnte seine Identität nicht nachweisen: Sein Sicherheitszertifikat wurde nicht akzeptiert.</translation>
    </message>
    <message>
        <source>The update server could not be found. Check that this computer is connected to the internet.</source>
        <translation>Der Aktualisierungsserver wurde nicht gefunden. Prüfen Sie, ob dieser Computer mit dem Internet verbunden ist.</translation>
    </message>
    <message>
        <source>The update server refused the connection.</source>
        <translation>Der Aktualisierungsserver hat die Verbindung abgelehnt.</translation>
    </message>
    <message>
        <source>The update server closed the connection before it answered.</source>
        <translation>Der Aktualisierungsserver hat die Verbindung geschlossen, bevor er geantwortet hat.</translation>
    </message>
    <message>
        <source>A secure connection to the update server could not be made.</source>
        <translation>Eine sichere Verbindung zum Aktualisierungsserver konnte nicht hergestellt werden.</translation>
    </message>
    <message>
        <source>The update feed could not be loaded: %1</source>
        <translation>Die Aktualisierungsquelle konnte nicht geladen werden: %1</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateUrlPolicy</name>
    <message>
        <source>The update feed address is not a valid web address.</source>
        <translation>Die Adresse der Aktualisierungsquelle ist keine gültige Webadresse.</translation>
    </message>
    <message>
        <source>The update feed address must start with https:// so that its answer cannot be forged.</source>
        <translation>Die Adresse der Aktualisierungsquelle muss mit https:// beginnen, damit ihre Antwort nicht gefälscht werden kann.</translation>
    </message>
    <message>
        <source>The update server sent Nimbrel on to an address that is not secure.</source>
        <translation>Der Aktualisierungsserver hat Nimbrel an eine Adresse weitergeleitet, die nicht sicher ist.</translation>
    </message>
</context>
<context>
    <name>nimbrel::Updater</name>
    <message>
        <source>This copy of Nimbrel does not know its own version, so it cannot compare.</source>
        <translation>Diese Kopie von Nimbrel kennt ihre eigene Version nicht und kann daher nicht vergleichen.</translation>
    </message>
</context>
<context>
    <name>nimbrel::XdgAutostartLoginItem</name>
    <message>
        <source>The folder %1 could not be created: %2.</source>
        <translation>Der Ordner %1 konnte nicht angelegt werden: %2.</translation>
    </message>
    <message>
        <source>%1 could not be written: %2.</source>
        <translation>%1 konnte nicht geschrieben werden: %2.</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2.</source>
        <translation>%1 konnte nicht entfernt werden: %2.</translation>
    </message>
</context>
</TS>
