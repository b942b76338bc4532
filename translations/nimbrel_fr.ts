<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr" sourcelanguage="en">
<context>
    <name>main</name>
    <message>
        <source>Nimbrel does not run as root: as root it would change DNS without asking for a password, and keep its settings in root&apos;s home. Start it as your own user; it asks for the administrator password when a change needs one.</source>
        <translation>Nimbrel ne s&apos;exécute pas en tant que root&#xa0;: en root, il modifierait le DNS sans demander de mot de passe et garderait ses paramètres dans le dossier personnel de root. Lancez-le avec votre propre compte&#xa0;; il demande le mot de passe administrateur quand une modification l&apos;exige.</translation>
    </message>
    <message>
        <source>Nimbrel is already running, but it did not answer.</source>
        <translation>Nimbrel est déjà lancé, mais il n&apos;a pas répondu.</translation>
    </message>
    <message>
        <source>nimbrel: could not start the tray (%1): %2. Reinstalling Nimbrel puts it back.</source>
        <translation>nimbrel : impossible de démarrer l’application de la zone de notification (%1) : %2. Réinstaller Nimbrel la remet en place.</translation>
    </message>
    <message>
        <source>Nimbrel could not start anew for the new system tray (%1): %2</source>
        <translation>Nimbrel n’a pas pu redémarrer pour la nouvelle zone de notification (%1) : %2</translation>
    </message>
    <message>
        <source>Nimbrel could not put its own icon on the panel (%1) and uses Qt&apos;s instead.</source>
        <translation>Nimbrel n’a pas pu placer sa propre icône dans le tableau de bord (%1) et utilise celle de Qt.</translation>
    </message>
</context>
<context>
    <name>nimbrel</name>
    <message>
        <source>not one of none, whenAvailable, required</source>
        <translation>ni none, ni whenAvailable, ni required</translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation>n&apos;est pas du JSON&#xa0;: %1 à l&apos;octet %2</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>n&apos;est pas un objet</translation>
    </message>
    <message>
        <source>not one of %1</source>
        <translation>aucun de %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be used (%2); Nimbrel goes on without it.</source>
        <extracomment>%1 is the path of a file an administrator put there, %2 what is wrong with it</extracomment>
        <translation>«&#xa0;%1&#xa0;» n&apos;a pas pu être utilisé (%2)&#xa0;; Nimbrel continue sans ce fichier.</translation>
    </message>
</context>
<context>
    <name>nimbrel::AppSettings</name>
    <message>
        <source>not an array</source>
        <translation>n&apos;est pas un tableau</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>n&apos;est pas un objet</translation>
    </message>
</context>
<context>
    <name>nimbrel::ChangeTexts</name>
    <message>
        <source>NetworkManager did not answer in time.</source>
        <translation>NetworkManager n&apos;a pas répondu à temps.</translation>
    </message>
    <message>
        <source>NetworkManager is not running.</source>
        <translation>NetworkManager n&apos;est pas lancé.</translation>
    </message>
    <message>
        <source>DNS change saved</source>
        <translation>Modification du DNS enregistrée</translation>
    </message>
    <message>
        <source>Some DNS servers were left out</source>
        <translation>Certains serveurs DNS ont été écartés</translation>
    </message>
    <message>
        <source>The new DNS servers take effect when this connection next connects.</source>
        <translation>Les nouveaux serveurs DNS prendront effet la prochaine fois que cette connexion sera établie.</translation>
    </message>
    <message>
        <source>This connection shares its network with other devices and takes no IPv4 DNS servers.</source>
        <translation>Cette connexion partage son réseau avec d&apos;autres appareils et n&apos;accepte aucun serveur DNS IPv4.</translation>
    </message>
    <message>
        <source>This connection shares its network with other devices and takes no IPv6 DNS servers.</source>
        <translation>Cette connexion partage son réseau avec d&apos;autres appareils et n&apos;accepte aucun serveur DNS IPv6.</translation>
    </message>
    <message>
        <source>This connection has IPv4 turned off.</source>
        <translation>IPv4 est désactivé pour cette connexion.</translation>
    </message>
    <message>
        <source>This connection has IPv6 turned off.</source>
        <translation>IPv6 est désactivé pour cette connexion.</translation>
    </message>
    <message>
        <source>Couldn&apos;t change DNS</source>
        <translation>Impossible de modifier le DNS</translation>
    </message>
    <message>
        <source>That network service is no longer available. It may have been unplugged or disabled.</source>
        <translation>Ce service réseau n&apos;est plus disponible. Il a peut-être été débranché ou désactivé.</translation>
    </message>
    <message>
        <source>NetworkManager refused the configuration change.</source>
        <translation>NetworkManager a refusé la modification de la configuration.</translation>
    </message>
    <message>
        <source>The change was cancelled.</source>
        <translation>La modification a été annulée.</translation>
    </message>
    <message>
        <source>Not used: %1. %2</source>
        <translation>Non utilisés&#xa0;: %1. %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid IP address. Edit the preset in Settings to fix it.</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est pas une adresse IP valide. Corrigez le préréglage dans les paramètres.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password. Start your desktop&apos;s polkit authentication agent (such as lxpolkit or polkit-gnome), then try again.</source>
        <translation>Aucun agent d&apos;authentification n&apos;est lancé pour demander un mot de passe administrateur. Lancez l&apos;agent d&apos;authentification polkit de votre bureau (comme lxpolkit ou polkit-gnome), puis réessayez.</translation>
    </message>
    <message>
        <source>The system did not allow this account to change DNS. You need to be an administrator of this computer to change DNS.</source>
        <translation>Le système n’autorise pas ce compte à modifier le DNS. Vous devez être administrateur de cet ordinateur pour modifier le DNS.</translation>
    </message>
    <message>
        <source>The administrator password was not given, or it was not accepted. DNS was not changed.</source>
        <translation>Le mot de passe administrateur n’a pas été saisi ou n’a pas été accepté. Le DNS n’a pas été modifié.</translation>
    </message>
    <message>
        <source>The system&apos;s authorization service (polkit) could not be asked. DNS was not changed.</source>
        <translation>Le service d’autorisation du système (polkit) n’a pas pu être interrogé. Le DNS n’a pas été modifié.</translation>
    </message>
</context>
<context>
    <name>nimbrel::CheckTexts</name>
    <message>
        <source>under 1 ms</source>
        <translation>moins de 1 ms</translation>
    </message>
    <message>
        <source>%1 ms</source>
        <translation>%1&#xa0;ms</translation>
    </message>
    <message numerus="yes">
        <source>%1 did not answer.</source>
        <translation>
            <numerusform>%1 n’a pas répondu.</numerusform>
            <numerusform>%1 n’ont pas répondu.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%1 answered in %2</source>
        <translation>
            <numerusform>%1 a répondu en %2</numerusform>
            <numerusform>%1 ont répondu en %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>; %1 did not answer.</source>
        <translation>
            <numerusform>; %1 n’a pas répondu.</numerusform>
            <numerusform>; %1 n’ont pas répondu.</numerusform>
        </translation>
    </message>
    <message>
        <source>%1 and %2</source>
        <translation>%1 et %2</translation>
    </message>
    <message>
        <source>Automatic (DHCP)</source>
        <translation>Automatique (DHCP)</translation>
    </message>
    <message>
        <source>Go Back to %1</source>
        <translation>Revenir à %1</translation>
    </message>
    <message>
        <source>Keep</source>
        <translation>Conserver</translation>
    </message>
    <message>
        <source>None of the servers of “%1” answered (%2).</source>
        <translation>Aucun des serveurs de «&#xa0;%1&#xa0;» n&apos;a répondu (%2).</translation>
    </message>
    <message>
        <source>Names may not resolve on %1 now.</source>
        <translation>Les noms risquent de ne plus être résolus sur %1.</translation>
    </message>
    <message>
        <source>%1 now uses %2</source>
        <translation>%1 utilise maintenant %2</translation>
    </message>
    <message>
        <source>In use by the system.</source>
        <translation>Utilisé par le système.</translation>
    </message>
    <message>
        <source>Not in use: the system lists no DNS servers for this connection.</source>
        <translation>Non utilisé&#xa0;: le système n&apos;indique aucun serveur DNS pour cette connexion.</translation>
    </message>
    <message>
        <source>Not in use: the system uses %1 instead.</source>
        <translation>Non utilisé&#xa0;: le système utilise %1 à la place.</translation>
    </message>
    <message>
        <source>Whether the system uses them is unknown: %1</source>
        <translation>On ne sait pas si le système les utilise&#xa0;: %1</translation>
    </message>
    <message>
        <source>Not in use.</source>
        <translation>Non utilisé.</translation>
    </message>
    <message>
        <source>Use Only These Servers</source>
        <translation>N&apos;utiliser que ces serveurs</translation>
    </message>
    <message>
        <source>No answer through systemd-resolved: %1</source>
        <translation>Aucune réponse via systemd-resolved&#xa0;: %1</translation>
    </message>
    <message>
        <source>Answered through systemd-resolved in %1, over an encrypted connection.</source>
        <translation>Réponse via systemd-resolved en %1, par une connexion chiffrée.</translation>
    </message>
    <message>
        <source>Answered through systemd-resolved in %1, not encrypted.</source>
        <translation>Réponse via systemd-resolved en %1, non chiffrée.</translation>
    </message>
    <message>
        <source>The server of “%1” did not answer (%2).</source>
        <translation>Le serveur de «&#xa0;%1&#xa0;» n&apos;a pas répondu (%2).</translation>
    </message>
</context>
<context>
    <name>nimbrel::CliParser</name>
    <message>
        <source>%1 needs a connection name or UUID</source>
        <translation>%1 attend le nom ou l&apos;UUID d&apos;une connexion</translation>
    </message>
    <message>
        <source>unknown option &quot;%1&quot; for &quot;%2&quot;</source>
        <translation>option inconnue «&#xa0;%1&#xa0;» pour «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>--connection needs a connection name or UUID</source>
        <translation>--connection attend le nom ou l&apos;UUID d&apos;une connexion</translation>
    </message>
    <message>
        <source>unexpected argument &quot;%1&quot; for &quot;%2&quot;</source>
        <translation>argument inattendu «&#xa0;%1&#xa0;» pour «&#xa0;%2&#xa0;»</translation>
    </message>
    <message>
        <source>no command given</source>
        <translation>aucune commande indiquée</translation>
    </message>
    <message>
        <source>unknown command &quot;presets %1&quot;</source>
        <translation>commande inconnue «&#xa0;presets %1&#xa0;»</translation>
    </message>
    <message>
        <source>unknown option &quot;%1&quot;</source>
        <translation>option inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>unknown command &quot;%1&quot;</source>
        <translation>commande inconnue «&#xa0;%1&#xa0;»</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs a preset name or id</source>
        <translation>«&#xa0;%1&#xa0;» attend le nom ou l&apos;identifiant d&apos;un préréglage</translation>
    </message>
    <message>
        <source>&quot;%1&quot; needs a file name, or - for the standard stream</source>
        <translation>«&#xa0;%1&#xa0;» attend un nom de fichier, ou - pour l&apos;entrée ou la sortie standard</translation>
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
        <translation>Utilisation&#xa0;:
  nimbrel                          lance Nimbrel dans la zone de notification (sans argument)
  nimbrel status [--all] [--json]  les connexions affichées (tous les profils avec --all), leur DNS
                                   et le préréglage qu&apos;elles utilisent
  nimbrel use PRESET [--connection NAME|UUID]... [--only] [--clear-global]
                                   applique un préréglage (nom en majuscules ou minuscules, ou
                                   identifiant) ; par défaut à chaque connexion affichée qui est active.
                                   --only envoie chaque requête à ses serveurs, même celles pour les
                                   domaines propres d&apos;un VPN ; sans elle, les serveurs des autres
                                   connexions sont de nouveau interrogés. --clear-global désactive
                                   d’abord le DNS global de NetworkManager, qui l’emporte sur chaque
                                   connexion
  nimbrel auto [--connection NAME|UUID]... [--clear-global]
                                   revient au DNS automatique (fourni par DHCP)
  nimbrel presets [--json]         liste les préréglages
  nimbrel presets export FILE|-    écrit les préréglages sous la forme {&quot;presets&quot;: [...]}
  nimbrel presets import FILE|-    ajoute les préréglages du fichier&#xa0;; celui dont l&apos;identifiant existe
                                   déjà est mis à jour
  nimbrel test [--json]            mesure la vitesse de réponse des serveurs de chaque préréglage d&apos;ici
  nimbrel --help | --version

Code de sortie&#xa0;:
  0  terminé
  1  une modification ou une lecture a échoué, la sortie standard n&apos;a pas pu être écrite, ou aucun
     serveur n&apos;a répondu au test de vitesse (la raison figure sur la sortie d&apos;erreur standard)
  2  erreur d&apos;utilisation&#xa0;: commande ou option inconnue, ou nom de préréglage ou de connexion qui ne
     correspond à rien
  3  l&apos;autorisation a été annulée ou refusée, ou rien n&apos;a pu demander le mot de passe

Une modification demande le mot de passe administrateur par l&apos;agent polkit de votre bureau, ou dans
ce terminal s&apos;il n&apos;y en a aucun. Exécuté en tant que root, polkit ne demande rien.
</translation>
    </message>
</context>
<context>
    <name>nimbrel::CommandLine</name>
    <message>
        <source>NetworkManager has no connection profiles.</source>
        <translation>NetworkManager n&apos;a aucun profil de connexion.</translation>
    </message>
    <message>
        <source>No connections are shown. Choose them in Settings, or list every profile with: nimbrel status --all</source>
        <translation>Aucune connexion n&apos;est affichée. Choisissez-les dans les paramètres, ou listez tous les profils avec&#xa0;: nimbrel status --all</translation>
    </message>
    <message>
        <source>CONNECTION</source>
        <translation>CONNEXION</translation>
    </message>
    <message>
        <source>KIND</source>
        <translation>TYPE</translation>
    </message>
    <message>
        <source>STATE</source>
        <translation>ÉTAT</translation>
    </message>
    <message>
        <source>DNS</source>
        <translation>DNS</translation>
    </message>
    <message>
        <source>PRESET</source>
        <translation>PRÉRÉGLAGE</translation>
    </message>
    <message>
        <source>active</source>
        <translation>active</translation>
    </message>
    <message>
        <source>inactive</source>
        <translation>inactive</translation>
    </message>
    <message>
        <source>automatic DNS</source>
        <translation>DNS automatique</translation>
    </message>
    <message>
        <source>no preset is named &quot;%1&quot;; &quot;nimbrel presets&quot; lists them</source>
        <translation>aucun préréglage ne s&apos;appelle «&#xa0;%1&#xa0;»&#xa0;; «&#xa0;nimbrel presets&#xa0;» les liste</translation>
    </message>
    <message>
        <source>no connection is named &quot;%1&quot;; &quot;nimbrel status --all&quot; lists them</source>
        <translation>aucune connexion ne s&apos;appelle «&#xa0;%1&#xa0;»&#xa0;; «&#xa0;nimbrel status --all&#xa0;» les liste</translation>
    </message>
    <message>
        <source>none of the shown connections is active now. Name one with --connection NAME|UUID (&quot;nimbrel status --all&quot; lists them).</source>
        <translation>aucune des connexions affichées n&apos;est active en ce moment. Désignez-en une avec --connection NAME|UUID («&#xa0;nimbrel status --all&#xa0;» les liste).</translation>
    </message>
    <message>
        <source>%1: authorization was cancelled; its DNS was not changed.</source>
        <translation>%1&#xa0;: l&apos;autorisation a été annulée&#xa0;; son DNS n&apos;a pas été modifié.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password, and there is no terminal to ask on. Run the command in a terminal, where it asks for the password itself, or start your desktop&apos;s polkit authentication agent.</source>
        <translation>Aucun agent d&apos;authentification n&apos;est lancé pour demander un mot de passe administrateur, et aucun terminal ne permet de le demander. Lancez la commande dans un terminal, où elle demande elle-même le mot de passe, ou lancez l&apos;agent d&apos;authentification polkit de votre bureau.</translation>
    </message>
    <message>
        <source>SERVERS</source>
        <translation>SERVEURS</translation>
    </message>
    <message>
        <source>ID</source>
        <translation>IDENTIFIANT</translation>
    </message>
    <message>
        <source>standard input</source>
        <translation>entrée standard</translation>
    </message>
    <message>
        <source>could not read %1: %2</source>
        <translation>impossible de lire %1&#xa0;: %2</translation>
    </message>
    <message>
        <source>%1: %2; nothing was imported.</source>
        <translation>%1&#xa0;: %2&#xa0;; rien n&apos;a été importé.</translation>
    </message>
    <message>
        <source>unavailable</source>
        <translation>indisponible</translation>
    </message>
    <message>
        <source>automatic</source>
        <translation>automatique</translation>
    </message>
    <message>
        <source>%1 (partly)</source>
        <translation>%1 (en partie)</translation>
    </message>
    <message numerus="yes">
        <source>%n presets are named &quot;%1&quot;; name one by its id: %2</source>
        <translation>
            <numerusform>%n préréglage s&apos;appelle «&#xa0;%1&#xa0;»&#xa0;; désignez-en un par son identifiant&#xa0;: %2</numerusform>
            <numerusform>%n préréglages s&apos;appellent «&#xa0;%1&#xa0;»&#xa0;; désignez-en un par son identifiant&#xa0;: %2</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n connections are named &quot;%1&quot;; name one by its UUID</source>
        <translation>
            <numerusform>%n connexion s&apos;appelle «&#xa0;%1&#xa0;»&#xa0;; désignez-en une par son UUID</numerusform>
            <numerusform>%n connexions s&apos;appellent «&#xa0;%1&#xa0;»&#xa0;; désignez-en une par son UUID</numerusform>
        </translation>
    </message>
    <message>
        <source>%1: %2. %3</source>
        <extracomment>A connection&apos;s name, then what happened to it and why, as one line</extracomment>
        <translation>%1&#xa0;: %2. %3</translation>
    </message>
    <message numerus="yes">
        <source>exported %n to %1.</source>
        <translation>
            <numerusform>%n préréglage exporté vers %1.</numerusform>
            <numerusform>%n préréglages exportés vers %1.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>imported %n from %1: %2 updated, %3 added.</source>
        <translation>
            <numerusform>%n préréglage importé depuis %1&#xa0;: %2 mis à jour, %3 ajouté.</numerusform>
            <numerusform>%n préréglages importés depuis %1&#xa0;: %2 mis à jour, %3 ajoutés.</numerusform>
        </translation>
    </message>
    <message>
        <source>the speed test was stopped before its end.</source>
        <translation>le test de vitesse a été arrêté avant la fin.</translation>
    </message>
    <message>
        <source>No preset has servers to test. Add some in Settings, or import them with: nimbrel presets import FILE</source>
        <translation>Aucun préréglage n&apos;a de serveurs à tester. Ajoutez-en dans les paramètres, ou importez-les avec&#xa0;: nimbrel presets import FILE</translation>
    </message>
    <message>
        <source>MEDIAN</source>
        <translation>MÉDIANE</translation>
    </message>
    <message>
        <source>SERVER</source>
        <translation>SERVEUR</translation>
    </message>
    <message>
        <source>LOST</source>
        <translation>PERDUES</translation>
    </message>
    <message>
        <source>%1 of %2</source>
        <translation>%1 sur %2</translation>
    </message>
    <message>
        <source>fastest</source>
        <translation>le plus rapide</translation>
    </message>
    <message>
        <source>no server answered within %1 ms. Check that this computer is connected to a network, then test again.</source>
        <translation>aucun serveur n&apos;a répondu en %1&#xa0;ms. Vérifiez que cet ordinateur est connecté à un réseau, puis relancez le test.</translation>
    </message>
    <message>
        <source>could not write to standard output: %1</source>
        <translation>impossible d&apos;écrire sur la sortie standard : %1</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password. Start your desktop&apos;s polkit authentication agent, or run the command in a terminal, where it asks for the password itself.</source>
        <translation>Aucun agent d&apos;authentification n&apos;est lancé pour demander un mot de passe administrateur. Lancez l&apos;agent d&apos;authentification polkit de votre bureau, ou lancez la commande dans un terminal, où elle demande elle-même le mot de passe.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password, and polkit&apos;s text agent pkttyagent, which would ask on this terminal, is not installed. Install the package polkitd, or start your desktop&apos;s polkit authentication agent.</source>
        <translation>Aucun agent d&apos;authentification n&apos;est lancé pour demander un mot de passe administrateur, et l&apos;agent texte de polkit, pkttyagent, qui le demanderait dans ce terminal, n&apos;est pas installé. Installez le paquet polkitd, ou lancez l&apos;agent d&apos;authentification polkit de votre bureau.</translation>
    </message>
    <message>
        <source>No authentication agent is running to ask for an administrator password, and polkit&apos;s text agent pkttyagent could not take its place on this terminal: it ended or did not register with polkit in time. Start your desktop&apos;s polkit authentication agent, or try again.</source>
        <translation>Aucun agent d&apos;authentification n&apos;est lancé pour demander un mot de passe administrateur, et l&apos;agent texte de polkit, pkttyagent, n&apos;a pas pu prendre sa place dans ce terminal : il s&apos;est arrêté ou ne s&apos;est pas enregistré auprès de polkit à temps. Lancez l&apos;agent d&apos;authentification polkit de votre bureau, ou réessayez.</translation>
    </message>
    <message>
        <source>%1 is larger than %2; nothing was imported.</source>
        <translation>%1 dépasse %2&#xa0;; rien n&apos;a été importé.</translation>
    </message>
    <message>
        <source>authorization was cancelled; the global DNS and every connection&apos;s DNS stay as they were.</source>
        <translation>l’autorisation a été annulée&#xa0;; le DNS global et le DNS de chaque connexion restent tels quels.</translation>
    </message>
    <message>
        <source>%1 · %2</source>
        <extracomment>A connection&apos;s servers, then how their lookups are encrypted (&quot;🔒 TLS&quot;)</extracomment>
        <translation>%1 · %2</translation>
    </message>
    <message>
        <source>ENCRYPTION</source>
        <translation>CHIFFREMENT</translation>
    </message>
    <message>
        <source>%1, %2: %3</source>
        <translation>%1, %2&#xa0;: %3</translation>
    </message>
    <message>
        <source>Try &quot;nimbrel --help&quot; for more information.</source>
        <translation>Saisissez «&#xa0;nimbrel --help&#xa0;» pour plus d&apos;informations.</translation>
    </message>
    <message>
        <source>your administrator allows only the presets they provide, and &quot;%1&quot; is not one of them; &quot;nimbrel presets&quot; lists them</source>
        <translation>votre administrateur n&apos;autorise que les préréglages qu&apos;il fournit, et «&#xa0;%1&#xa0;» n&apos;en fait pas partie&#xa0;; «&#xa0;nimbrel presets&#xa0;» les liste</translation>
    </message>
    <message>
        <source>your administrator does not allow automatic DNS; choose one of the presets they provide (&quot;nimbrel presets&quot; lists them).</source>
        <translation>votre administrateur n&apos;autorise pas le DNS automatique&#xa0;; choisissez l&apos;un des préréglages qu&apos;il fournit («&#xa0;nimbrel presets&#xa0;» les liste).</translation>
    </message>
    <message>
        <source>provided by your administrator</source>
        <translation>fourni par votre administrateur</translation>
    </message>
    <message>
        <source>your administrator does not allow changing presets; nothing was imported.</source>
        <translation>votre administrateur n&apos;autorise pas la modification des préréglages&#xa0;; rien n&apos;a été importé.</translation>
    </message>
    <message>
        <source>%1: presets[%2] is provided by your administrator and cannot be changed by an import; nothing was imported.</source>
        <translation>%1&#xa0;: presets[%2] est fourni par votre administrateur et ne peut pas être modifié par une importation&#xa0;; rien n&apos;a été importé.</translation>
    </message>
</context>
<context>
    <name>nimbrel::ConnectionTexts</name>
    <message>
        <source>Wi-Fi</source>
        <translation>Wi-Fi</translation>
    </message>
    <message>
        <source>Active</source>
        <translation>Active</translation>
    </message>
</context>
<context>
    <name>nimbrel::ConnectionsTab</name>
    <message>
        <source>Show these connections in the menu:</source>
        <translation>Afficher ces connexions dans le menu&#xa0;:</translation>
    </message>
</context>
<context>
    <name>nimbrel::DNSPreset</name>
    <message>
        <source>not an object</source>
        <translation>n&apos;est pas un objet</translation>
    </message>
    <message>
        <source>not one name for each server</source>
        <translation>pas un nom par serveur</translation>
    </message>
</context>
<context>
    <name>nimbrel::EncryptionTexts</name>
    <message>
        <source>Encrypted DNS needs systemd-resolved</source>
        <translation>Le DNS chiffré nécessite systemd-resolved</translation>
    </message>
    <message>
        <source>When available</source>
        <translation>Si disponible</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>Obligatoire</translation>
    </message>
    <message>
        <source>Off</source>
        <translation>Désactivé</translation>
    </message>
    <message>
        <source>TLS when available</source>
        <translation>TLS si disponible</translation>
    </message>
    <message>
        <source>TLS</source>
        <translation>TLS</translation>
    </message>
    <message>
        <source>Encrypted when the server offers it, server identity checked</source>
        <translation>Chiffré si le serveur le propose, identité du serveur vérifiée</translation>
    </message>
    <message>
        <source>Encrypted when the server offers it</source>
        <translation>Chiffré si le serveur le propose</translation>
    </message>
    <message>
        <source>Encrypted, server identity checked</source>
        <translation>Chiffré, identité du serveur vérifiée</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>Chiffré</translation>
    </message>
</context>
<context>
    <name>nimbrel::GeneralTab</name>
    <message>
        <source>Launch at login</source>
        <translation>Lancer à l&apos;ouverture de session</translation>
    </message>
    <message>
        <source>Check for updates automatically</source>
        <translation>Rechercher automatiquement les mises à jour</translation>
    </message>
    <message>
        <source>Updates for this build come with your distribution.</source>
        <translation>Les mises à jour de cette version sont fournies par votre distribution.</translation>
    </message>
    <message>
        <source>Check Now</source>
        <translation>Rechercher maintenant</translation>
    </message>
    <message>
        <source>Never checked for updates</source>
        <translation>Aucune recherche de mises à jour pour le moment</translation>
    </message>
    <message>
        <source>Last checked %1</source>
        <translation>Dernière recherche&#xa0;: %1</translation>
    </message>
    <message>
        <source>Last check failed: %1, %2</source>
        <translation>La dernière recherche a échoué&#xa0;: %1, %2</translation>
    </message>
    <message>
        <source>Show a notification after each change</source>
        <translation>Afficher une notification après chaque modification</translation>
    </message>
    <message>
        <source>Send every lookup to the chosen servers</source>
        <translation>Envoyer chaque requête aux serveurs choisis</translation>
    </message>
    <message>
        <source>Other connections&apos; DNS servers are no longer asked, and the domains of a VPN go to the chosen servers too, which may not know them. Switching to Automatic (DHCP) gives a connection back the priority it had.</source>
        <translation>Les serveurs DNS des autres connexions ne sont plus interrogés, et les domaines d&apos;un VPN vont aussi aux serveurs choisis, qui peuvent ne pas les connaître. Revenir à Automatique (DHCP) rend à une connexion la priorité qu&apos;elle avait.</translation>
    </message>
    <message>
        <source>Set by your administrator</source>
        <translation>Défini par votre administrateur</translation>
    </message>
</context>
<context>
    <name>nimbrel::GlobalDnsTexts</name>
    <message>
        <source>NetworkManager&apos;s global DNS overrides every connection</source>
        <translation>Le DNS global de NetworkManager l’emporte sur chaque connexion</translation>
    </message>
    <message>
        <source>NetworkManager&apos;s global DNS (%1) overrides every connection</source>
        <translation>Le DNS global de NetworkManager (%1) l’emporte sur chaque connexion</translation>
    </message>
    <message>
        <source>It is set in NetworkManager&apos;s configuration files, by a [global-dns] section in /etc/NetworkManager/NetworkManager.conf or in a file in /etc/NetworkManager/conf.d, and NetworkManager does not let it be changed from here. An administrator can remove that section and restart NetworkManager.</source>
        <translation>Il est défini dans les fichiers de configuration de NetworkManager, par une section [global-dns] dans /etc/NetworkManager/NetworkManager.conf ou dans un fichier de /etc/NetworkManager/conf.d, et NetworkManager ne permet pas de le modifier d’ici. Un administrateur peut retirer cette section et redémarrer NetworkManager.</translation>
    </message>
    <message>
        <source>While it is set, NetworkManager ignores the DNS servers of every connection, so switching %1 to %2 would change nothing.</source>
        <translation>Tant qu’il est défini, NetworkManager ignore les serveurs DNS de chaque connexion&#xa0;: passer %1 à %2 ne changerait donc rien.</translation>
    </message>
    <message>
        <source>%1 turns the global DNS off (this needs an administrator password) and then makes the switch.</source>
        <translation>%1 désactive le DNS global (cela demande un mot de passe administrateur), puis effectue le changement.</translation>
    </message>
    <message>
        <source>Use Per-Connection DNS</source>
        <translation>Utiliser le DNS de chaque connexion</translation>
    </message>
    <message>
        <source>All Networks</source>
        <translation>Tous les réseaux</translation>
    </message>
    <message>
        <source>no servers</source>
        <translation>aucun serveur</translation>
    </message>
    <message>
        <source>per connection</source>
        <translation>par connexion</translation>
    </message>
</context>
<context>
    <name>nimbrel::JsonRead</name>
    <message>
        <source>not a number</source>
        <translation>n&apos;est pas un nombre</translation>
    </message>
    <message>
        <source>not an integer that fits in 64 bits</source>
        <translation>n&apos;est pas un entier qui tient sur 64 bits</translation>
    </message>
    <message>
        <source>not true or false</source>
        <translation>n&apos;est ni true ni false</translation>
    </message>
    <message>
        <source>not a string</source>
        <translation>n&apos;est pas une chaîne</translation>
    </message>
    <message>
        <source>not an array</source>
        <translation>n&apos;est pas un tableau</translation>
    </message>
    <message>
        <source>not a UUID</source>
        <translation>n&apos;est pas un UUID</translation>
    </message>
    <message>
        <source>missing</source>
        <translation>manquant</translation>
    </message>
</context>
<context>
    <name>nimbrel::LeftoverRule</name>
    <message>
        <source>Remove the old passwordless-sudo rule?</source>
        <translation>Supprimer l&apos;ancienne règle sudo sans mot de passe&#xa0;?</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Supprimer</translation>
    </message>
    <message>
        <source>Leave It</source>
        <translation>La laisser</translation>
    </message>
    <message>
        <source>Couldn&apos;t remove it</source>
        <translation>Impossible de la supprimer</translation>
    </message>
    <message>
        <source>Removed</source>
        <translation>Supprimée</translation>
    </message>
    <message>
        <source>The old rule is gone. Nimbrel no longer needs it.</source>
        <translation>L&apos;ancienne règle a été supprimée. Nimbrel n&apos;en a plus besoin.</translation>
    </message>
    <message>
        <source>An earlier version of Nimbrel installed a rule at %1 so it could change DNS without a password.

This version uses NetworkManager&apos;s own configuration interface instead and never runs those commands, so that rule now grants passwordless root for nothing. Any program running as you can still use it.

Removing it asks for your password once.</source>
        <translation>Une version antérieure de Nimbrel a installé une règle dans %1 pour pouvoir modifier le DNS sans mot de passe.

Cette version utilise à la place l&apos;interface de configuration de NetworkManager et n&apos;exécute jamais ces commandes&#xa0;: cette règle accorde donc les droits root sans mot de passe pour rien. Tout programme lancé sous votre compte peut encore s&apos;en servir.

La supprimer demande votre mot de passe une fois.</translation>
    </message>
    <message>
        <source>Remove it manually with:

%1</source>
        <translation>Supprimez-la vous-même avec&#xa0;:

%1</translation>
    </message>
</context>
<context>
    <name>nimbrel::LimitedRead</name>
    <message>
        <source>not a regular file</source>
        <translation>pas un fichier ordinaire</translation>
    </message>
</context>
<context>
    <name>nimbrel::LinuxSystemResolver</name>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 n’a pas pu être lu : %2</translation>
    </message>
    <message>
        <source>The device %1 is not there.</source>
        <translation>Le périphérique %1 n’est pas présent.</translation>
    </message>
    <message>
        <source>systemd-resolved did not tell its servers: %1</source>
        <translation>systemd-resolved n’a pas indiqué ses serveurs : %1</translation>
    </message>
    <message>
        <source>systemd-resolved told its servers in a form not understood.</source>
        <translation>systemd-resolved a indiqué ses serveurs sous une forme incompréhensible.</translation>
    </message>
    <message>
        <source>NetworkManager told its DNS configuration in a form not understood.</source>
        <translation>NetworkManager a indiqué sa configuration DNS sous une forme incompréhensible.</translation>
    </message>
</context>
<context>
    <name>nimbrel::LookupTargetsReader</name>
    <message>
        <source>systemd-resolved told its servers in a form not understood.</source>
        <translation>systemd-resolved a indiqué ses serveurs sous une forme incompréhensible.</translation>
    </message>
    <message>
        <source>systemd-resolved did not tell its servers: %1</source>
        <translation>systemd-resolved n’a pas indiqué ses serveurs : %1</translation>
    </message>
    <message>
        <source>%1 could not be read: %2</source>
        <translation>%1 n’a pas pu être lu : %2</translation>
    </message>
</context>
<context>
    <name>nimbrel::LookupTexts</name>
    <message>
        <source>%1 and %2</source>
        <translation>%1 et %2</translation>
    </message>
    <message>
        <source>NetworkManager’s global DNS (%1)</source>
        <translation>le DNS global de NetworkManager (%1)</translation>
    </message>
    <message>
        <source>the resolver’s own servers (%1)</source>
        <translation>les propres serveurs du résolveur (%1)</translation>
    </message>
    <message>
        <source>%1 (%2)</source>
        <translation>%1 (%2)</translation>
    </message>
    <message>
        <source>the connection on %1 (%2)</source>
        <translation>la connexion sur %1 (%2)</translation>
    </message>
    <message>
        <source>Lookups also go to %1.</source>
        <translation>Les requêtes vont aussi à %1.</translation>
    </message>
    <message>
        <source>Lookups go to %1 instead.</source>
        <translation>Les requêtes vont à %1 à la place.</translation>
    </message>
</context>
<context>
    <name>nimbrel::MenuController</name>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Nimbrel could not use its settings file</source>
        <translation>Nimbrel n&apos;a pas pu utiliser son fichier de paramètres</translation>
    </message>
    <message>
        <source>Nimbrel could not use a file of your administrator&apos;s</source>
        <translation>Nimbrel n&apos;a pas pu utiliser un fichier de votre administrateur</translation>
    </message>
</context>
<context>
    <name>nimbrel::MenuLayout</name>
    <message>
        <source>%1 (partly)</source>
        <translation>%1 (en partie)</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerCall</name>
    <message>
        <source>NetworkManager did not answer in time.</source>
        <translation>NetworkManager n&apos;a pas répondu à temps.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerDns</name>
    <message>
        <source>NetworkManager told its DNS configuration without a list of servers.</source>
        <translation>NetworkManager a indiqué sa configuration DNS sans liste de serveurs.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerPreferences</name>
    <message>
        <source>The configuration was opened for reading only.</source>
        <translation>La configuration a été ouverte en lecture seule.</translation>
    </message>
    <message>
        <source>This connection has no IP settings.</source>
        <translation>Cette connexion n&apos;a pas de paramètres IP.</translation>
    </message>
    <message>
        <source>Another connection has the lowest DNS priority there is, so this one cannot be put before it.</source>
        <translation>Une autre connexion a la plus basse priorité DNS possible&#xa0;; celle-ci ne peut donc pas passer devant.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NetworkManagerStore</name>
    <message>
        <source>NetworkManager is not running.</source>
        <translation>NetworkManager n&apos;est pas lancé.</translation>
    </message>
</context>
<context>
    <name>nimbrel::NoTrayWindow</name>
    <message>
        <source>Nimbrel – No System Tray</source>
        <translation>Nimbrel – Aucune zone de notification</translation>
    </message>
    <message>
        <source>No system tray found</source>
        <translation>Aucune zone de notification trouvée</translation>
    </message>
    <message>
        <source>Nimbrel lives in the system tray, but this desktop has none, so its icon and menu have nowhere to go.

On GNOME, install the “AppIndicator and KStatusNotifierItem Support” extension (Debian package gnome-shell-extension-appindicator) and turn it on in Extensions.

On other desktops, add a system tray (also called notification area or status notifier) to the panel.

Nimbrel puts its icon up as soon as a tray appears, and this window then closes by itself. Closing it quits Nimbrel.</source>
        <translation>Nimbrel vit dans la zone de notification, mais ce bureau n’en a pas : son icône et son menu n’ont nulle part où aller.

Sous GNOME, installez l’extension « AppIndicator and KStatusNotifierItem Support » (paquet Debian gnome-shell-extension-appindicator) et activez-la dans Extensions.

Sur les autres bureaux, ajoutez une zone de notification (aussi appelée barre d’état système) au tableau de bord.

Nimbrel affiche son icône dès qu’une zone de notification apparaît, et cette fenêtre se ferme alors d’elle-même. La fermer quitte Nimbrel.</translation>
    </message>
    <message>
        <source>Open Settings…</source>
        <translation>Ouvrir les paramètres…</translation>
    </message>
    <message>
        <source>Quit Nimbrel</source>
        <translation>Quitter Nimbrel</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetFileTransfer</name>
    <message>
        <source>Preset files (*.json);;All files (*)</source>
        <translation>Fichiers de préréglages (*.json);;Tous les fichiers (*)</translation>
    </message>
    <message>
        <source>Import Presets</source>
        <translation>Importer des préréglages</translation>
    </message>
    <message>
        <source>Export Presets</source>
        <translation>Exporter les préréglages</translation>
    </message>
    <message>
        <source>Couldn&apos;t import &quot;%1&quot;: it is larger than %2. Nothing was imported.</source>
        <translation>Impossible d&apos;importer «&#xa0;%1&#xa0;»&#xa0;: le fichier dépasse %2. Rien n&apos;a été importé.</translation>
    </message>
    <message>
        <source>Couldn&apos;t read &quot;%1&quot;: %2. Choose a file you can read.</source>
        <translation>Impossible de lire «&#xa0;%1&#xa0;»&#xa0;: %2. Choisissez un fichier que vous pouvez lire.</translation>
    </message>
    <message>
        <source>Couldn&apos;t import &quot;%1&quot;: %2</source>
        <translation>Impossible d&apos;importer «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>Imported one preset from &quot;%1&quot;.</source>
        <translation>Un préréglage importé depuis «&#xa0;%1&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>Imported %n presets from &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n préréglage importé depuis «&#xa0;%1&#xa0;».</numerusform>
            <numerusform>%n préréglages importés depuis «&#xa0;%1&#xa0;».</numerusform>
        </translation>
    </message>
    <message>
        <source>Couldn&apos;t export to &quot;%1&quot;: %2. Choose a folder you can write to.</source>
        <translation>Impossible d&apos;exporter vers «&#xa0;%1&#xa0;»&#xa0;: %2. Choisissez un dossier où vous pouvez écrire.</translation>
    </message>
    <message>
        <source>Exported one preset to &quot;%1&quot;.</source>
        <translation>Un préréglage exporté vers «&#xa0;%1&#xa0;».</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n presets to &quot;%1&quot;.</source>
        <translation>
            <numerusform>%n préréglage exporté vers «&#xa0;%1&#xa0;».</numerusform>
            <numerusform>%n préréglages exportés vers «&#xa0;%1&#xa0;».</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetInput</name>
    <message>
        <source>Name cannot be empty</source>
        <translation>Le nom ne peut pas être vide</translation>
    </message>
    <message>
        <source>At least one server is required</source>
        <translation>Au moins un serveur est nécessaire</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid IP address</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est pas une adresse IP valide</translation>
    </message>
    <message numerus="yes">
        <source>Name cannot be longer than %n characters</source>
        <translation>
            <numerusform>Le nom ne peut pas dépasser %n caractère</numerusform>
            <numerusform>Le nom ne peut pas dépasser %n caractères</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>A preset cannot have more than %n servers</source>
        <translation>
            <numerusform>Un préréglage ne peut pas avoir plus de %n serveur</numerusform>
            <numerusform>Un préréglage ne peut pas avoir plus de %n serveurs</numerusform>
        </translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a valid host name</source>
        <translation>« %1 » n’est pas un nom d’hôte valide</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is more than one address: put one server on each line</source>
        <translation>«&#xa0;%1&#xa0;» contient plusieurs adresses&#xa0;: mettez un serveur par ligne</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetRow</name>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Move earlier in the menu</source>
        <translation>Monter dans le menu</translation>
    </message>
    <message>
        <source>Move later in the menu</source>
        <translation>Descendre dans le menu</translation>
    </message>
    <message>
        <source>Delete preset</source>
        <translation>Supprimer le préréglage</translation>
    </message>
    <message>
        <source>Servers, one per line</source>
        <translation>Serveurs, un par ligne</translation>
    </message>
    <message>
        <source>Speed: %1</source>
        <translation>Vitesse&#xa0;: %1</translation>
    </message>
    <message>
        <source>Servers, one per line, e.g. 1.1.1.1 or 1.1.1.1#cloudflare-dns.com</source>
        <translation>Serveurs, un par ligne, p.&#xa0;ex. 1.1.1.1 ou 1.1.1.1#cloudflare-dns.com</translation>
    </message>
    <message>
        <source>Encryption (DNS over TLS)</source>
        <translation>Chiffrement (DNS sur TLS)</translation>
    </message>
    <message>
        <source>Encryption (DNS over TLS):</source>
        <translation>Chiffrement (DNS sur TLS)&#xa0;:</translation>
    </message>
    <message>
        <source>&quot;%1&quot; never falls back to plaintext. The server&apos;s identity is checked only where systemd-resolved&apos;s own DNSOverTLS setting is &quot;yes&quot;.</source>
        <translation>«&#xa0;%1&#xa0;» ne revient jamais au texte en clair. L&apos;identité du serveur n&apos;est vérifiée que là où le réglage DNSOverTLS propre à systemd-resolved vaut «&#xa0;yes&#xa0;».</translation>
    </message>
    <message>
        <source>Provided by your administrator</source>
        <translation>Fourni par votre administrateur</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetTransfer</name>
    <message>
        <source>&quot;%1&quot; is not an IP address</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;est pas une adresse IP</translation>
    </message>
    <message>
        <source>not JSON: %1 at byte %2</source>
        <translation>n&apos;est pas du JSON&#xa0;: %1 à l&apos;octet %2</translation>
    </message>
    <message>
        <source>no server listed</source>
        <translation>aucun serveur indiqué</translation>
    </message>
    <message>
        <source>New Preset</source>
        <translation>Nouveau préréglage</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>n&apos;est pas un objet</translation>
    </message>
    <message>
        <source>not an array</source>
        <translation>n&apos;est pas un tableau</translation>
    </message>
    <message>
        <source>the same id as an earlier preset</source>
        <translation>le même identifiant qu&apos;un préréglage précédent</translation>
    </message>
    <message numerus="yes">
        <source>more than %n characters</source>
        <translation>
            <numerusform>plus de %n caractère</numerusform>
            <numerusform>plus de %n caractères</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>more than %n servers</source>
        <translation>
            <numerusform>plus de %n serveur</numerusform>
            <numerusform>plus de %n serveurs</numerusform>
        </translation>
    </message>
    <message>
        <source>would make the settings larger than %1</source>
        <translation>rendrait les réglages plus grands que %1</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not a host name</source>
        <translation>« %1 » n’est pas un nom d’hôte</translation>
    </message>
    <message>
        <source>the file is empty</source>
        <translation>le fichier est vide</translation>
    </message>
</context>
<context>
    <name>nimbrel::PresetsTab</name>
    <message>
        <source>Add Preset</source>
        <translation>Ajouter un préréglage</translation>
    </message>
    <message>
        <source>Import…</source>
        <translation>Importer…</translation>
    </message>
    <message>
        <source>Add the presets of a file; a preset already here is updated</source>
        <translation>Ajouter les préréglages d&apos;un fichier&#xa0;; un préréglage déjà présent est mis à jour</translation>
    </message>
    <message>
        <source>Import presets</source>
        <translation>Importer des préréglages</translation>
    </message>
    <message>
        <source>Export…</source>
        <translation>Exporter…</translation>
    </message>
    <message>
        <source>Save every preset to a file</source>
        <translation>Enregistrer tous les préréglages dans un fichier</translation>
    </message>
    <message>
        <source>Export presets</source>
        <translation>Exporter les préréglages</translation>
    </message>
    <message>
        <source>Deleted &quot;%1&quot;.</source>
        <translation>«&#xa0;%1&#xa0;» supprimé.</translation>
    </message>
    <message numerus="yes">
        <source>Deleted %n presets.</source>
        <translation>
            <numerusform>%n préréglage supprimé.</numerusform>
            <numerusform>%n préréglages supprimés.</numerusform>
        </translation>
    </message>
    <message>
        <source>Your administrator manages the presets on this computer: they cannot be added, changed or imported here.</source>
        <translation>Votre administrateur gère les préréglages de cet ordinateur&#xa0;: ils ne peuvent pas être ajoutés, modifiés ni importés ici.</translation>
    </message>
    <message>
        <source>On this computer only the presets your administrator provides can be applied.</source>
        <translation>Sur cet ordinateur, seuls les préréglages fournis par votre administrateur peuvent être appliqués.</translation>
    </message>
</context>
<context>
    <name>nimbrel::ProfileDNS</name>
    <message>
        <source>This connection shares its network with other devices and takes no DNS servers.</source>
        <translation>Cette connexion partage son réseau avec d&apos;autres appareils et n&apos;accepte aucun serveur DNS.</translation>
    </message>
    <message>
        <source>This connection has IPv4 turned off.</source>
        <translation>IPv4 est désactivé pour cette connexion.</translation>
    </message>
    <message>
        <source>This connection has IPv6 turned off.</source>
        <translation>IPv6 est désactivé pour cette connexion.</translation>
    </message>
</context>
<context>
    <name>nimbrel::RegularFile</name>
    <message>
        <source>a symbolic link</source>
        <translation>un lien symbolique</translation>
    </message>
    <message>
        <source>a folder</source>
        <translation>un dossier</translation>
    </message>
    <message>
        <source>a named pipe (FIFO)</source>
        <translation>un tube nommé (FIFO)</translation>
    </message>
    <message>
        <source>a socket</source>
        <translation>un socket</translation>
    </message>
    <message>
        <source>a device</source>
        <translation>un périphérique</translation>
    </message>
    <message>
        <source>something other than a file</source>
        <translation>autre chose qu&apos;un fichier</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot; for writing: it is %2, not a regular file; nothing was written</source>
        <extracomment>%1 is a path, %2 what is there, such as &quot;a symbolic link&quot;</extracomment>
        <translation>Impossible d&apos;ouvrir «&#xa0;%1&#xa0;» en écriture&#xa0;: c&apos;est %2, pas un fichier ordinaire&#xa0;; rien n&apos;a été écrit</translation>
    </message>
    <message>
        <source>Could not open &quot;%1&quot; for writing: %2</source>
        <translation>Impossible d&apos;ouvrir «&#xa0;%1&#xa0;» en écriture&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not replace &quot;%1&quot;: no temporary file could be made beside it: %2</source>
        <translation>Impossible de remplacer «&#xa0;%1&#xa0;»&#xa0;: aucun fichier temporaire n&apos;a pu être créé à côté&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not write the folder &quot;%1&quot; to the disk: %2</source>
        <translation>Impossible d&apos;écrire le dossier «&#xa0;%1&#xa0;» sur le disque&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not write &quot;%1&quot;: %2</source>
        <translation>Impossible d&apos;écrire «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>Could not replace &quot;%1&quot;: %2</source>
        <translation>Impossible de remplacer «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>a symbolic link to nothing</source>
        <translation>un lien symbolique qui ne mène nulle part</translation>
    </message>
    <message>
        <source>a symbolic link to %1</source>
        <extracomment>%1 is what the link leads to, such as &quot;a folder&quot;</extracomment>
        <translation>un lien symbolique vers %1</translation>
    </message>
</context>
<context>
    <name>nimbrel::ResolvedLinkResolver</name>
    <message>
        <source>There is no network interface %1.</source>
        <translation>Il n&apos;y a pas d&apos;interface réseau %1.</translation>
    </message>
    <message>
        <source>systemd-resolved sent an answer that could not be read.</source>
        <translation>systemd-resolved a envoyé une réponse illisible.</translation>
    </message>
</context>
<context>
    <name>nimbrel::ServiceID</name>
    <message>
        <source>not a string</source>
        <translation>n&apos;est pas une chaîne</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsDocument</name>
    <message>
        <source>not JSON: %1 at offset %2</source>
        <translation>n&apos;est pas du JSON&#xa0;: %1 à la position %2</translation>
    </message>
    <message>
        <source>not an object</source>
        <translation>n&apos;est pas un objet</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsModel</name>
    <message>
        <source>%1. Nothing was changed; correct the file and import it again.</source>
        <translation>%1. Rien n&apos;a été modifié&#xa0;; corrigez le fichier et importez-le à nouveau.</translation>
    </message>
    <message>
        <source>the presets are in the list but couldn&apos;t be saved: %1</source>
        <translation>les préréglages figurent dans la liste mais n&apos;ont pas pu être enregistrés&#xa0;: %1</translation>
    </message>
    <message>
        <source>Couldn&apos;t enable launch at login. Check that your autostart folder can be written. (%1)</source>
        <translation>Impossible d&apos;activer le lancement à l&apos;ouverture de session. Vérifiez que votre dossier de démarrage automatique est accessible en écriture. (%1)</translation>
    </message>
    <message>
        <source>Couldn&apos;t disable launch at login. Check that your autostart folder can be written. (%1)</source>
        <translation>Impossible de désactiver le lancement à l&apos;ouverture de session. Vérifiez que votre dossier de démarrage automatique est accessible en écriture. (%1)</translation>
    </message>
    <message>
        <source>%1. Nothing was imported.</source>
        <translation>%1. Rien n&apos;a été importé.</translation>
    </message>
    <message>
        <source>the settings file could not be read, so nothing was saved: %1</source>
        <translation>le fichier des paramètres n&apos;a pas pu être lu, rien n&apos;a donc été enregistré&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsStore</name>
    <message>
        <source>&quot;%1&quot; could not be used (%2) and could not be moved aside (%3)</source>
        <translation>«&#xa0;%1&#xa0;» était inutilisable (%2) et n&apos;a pas pu être mis de côté (%3)</translation>
    </message>
    <message>
        <source>Could not create the folder &quot;%1&quot;: %2</source>
        <translation>Impossible de créer le dossier «&#xa0;%1&#xa0;»&#xa0;: %2</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is %2, not a regular file; it was left as it is</source>
        <extracomment>%1 is a path, %2 what is there, such as &quot;a named pipe (FIFO)&quot;</extracomment>
        <translation>«&#xa0;%1&#xa0;» est %2, pas un fichier ordinaire&#xa0;; il a été laissé tel quel</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be read (%2); it was left as it is</source>
        <translation>«&#xa0;%1&#xa0;» n&apos;a pas pu être lu (%2)&#xa0;; il a été laissé tel quel</translation>
    </message>
    <message>
        <source>The settings would be larger than 1 MiB; nothing was saved</source>
        <translation>Les paramètres dépasseraient 1&#xa0;Mio&#xa0;; rien n&apos;a été enregistré</translation>
    </message>
    <message>
        <source>&quot;%1&quot; could not be used (%2). It was moved to &quot;%3&quot;, and the default presets are used.</source>
        <extracomment>%1 is the path of the settings file, %2 what is wrong with it, %3 the path it was moved to</extracomment>
        <translation>«&#xa0;%1&#xa0;» n&apos;a pas pu être utilisé (%2). Il a été déplacé vers «&#xa0;%3&#xa0;» et les préréglages par défaut sont utilisés.</translation>
    </message>
</context>
<context>
    <name>nimbrel::SettingsView</name>
    <message>
        <source>DNS Servers</source>
        <translation>Serveurs DNS</translation>
    </message>
    <message>
        <source>Connections</source>
        <translation>Connexions</translation>
    </message>
    <message>
        <source>General</source>
        <translation>Général</translation>
    </message>
    <message>
        <source>The settings shown are the defaults: %1. Make the settings folder writable and start Nimbrel again.</source>
        <translation>Les paramètres affichés sont ceux par défaut&#xa0;: %1. Rendez le dossier des paramètres accessible en écriture et relancez Nimbrel.</translation>
    </message>
    <message>
        <source>Couldn&apos;t save settings: %1</source>
        <translation>Impossible d&apos;enregistrer les paramètres&#xa0;: %1</translation>
    </message>
    <message>
        <source>Nimbrel Settings</source>
        <translation>Paramètres de Nimbrel</translation>
    </message>
</context>
<context>
    <name>nimbrel::SpeedTest</name>
    <message>
        <source>DNS over TLS cannot be measured in this program.</source>
        <translation>Le DNS sur TLS ne peut pas être mesuré dans ce programme.</translation>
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
        <translation>%1 · le plus rapide</translation>
    </message>
    <message>
        <source>Test Speed</source>
        <translation>Tester la vitesse</translation>
    </message>
    <message>
        <source>Measure how fast the servers of each preset answer on the network you are on now</source>
        <translation>Mesurer la vitesse de réponse des serveurs de chaque préréglage sur le réseau actuel</translation>
    </message>
    <message>
        <source>%v of %m queries</source>
        <translation>%v requêtes sur %m</translation>
    </message>
    <message>
        <source>Speed test progress</source>
        <translation>Progression du test de vitesse</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Annuler</translation>
    </message>
    <message>
        <source>Cancel the speed test</source>
        <translation>Annuler le test de vitesse</translation>
    </message>
    <message>
        <source>Testing the servers of every preset…</source>
        <translation>Test des serveurs de chaque préréglage…</translation>
    </message>
    <message>
        <source>The speed test was cancelled.</source>
        <translation>Le test de vitesse a été annulé.</translation>
    </message>
</context>
<context>
    <name>nimbrel::SpeedTexts</name>
    <message>
        <source>%1 ms</source>
        <translation>%1&#xa0;ms</translation>
    </message>
    <message>
        <source>no answer</source>
        <translation>aucune réponse</translation>
    </message>
    <message>
        <source>testing…</source>
        <translation>test en cours…</translation>
    </message>
    <message>
        <source>%1 of %2 lost</source>
        <translation>%1 sur %2 perdues</translation>
    </message>
    <message>
        <source>%1: %2, %3 of %4 answered</source>
        <translation>%1&#xa0;: %2, %3 sur %4 ont répondu</translation>
    </message>
    <message>
        <source>%1: no answer, %2 lost</source>
        <translation>%1&#xa0;: aucune réponse, %2 perdues</translation>
    </message>
    <message>
        <source>%1: testing…</source>
        <translation>%1&#xa0;: test en cours…</translation>
    </message>
    <message>
        <source>Measured %1: %2 queries to each server, for names under %3.</source>
        <translation>Mesuré %1&#xa0;: %2 requêtes par serveur, pour des noms sous %3.</translation>
    </message>
    <message>
        <source>%1 (TLS set-up %2)</source>
        <translation>%1 (établissement TLS %2)</translation>
    </message>
    <message>
        <source>%1: %2</source>
        <translation>%1&#xa0;: %2</translation>
    </message>
</context>
<context>
    <name>nimbrel::SslDNSOverTLSClient</name>
    <message>
        <source>The server closed the connection.</source>
        <translation>Le serveur a fermé la connexion.</translation>
    </message>
    <message>
        <source>&quot;%1&quot; is not an IP address.</source>
        <translation>«&#xa0;%1&#xa0;» n’est pas une adresse IP.</translation>
    </message>
    <message>
        <source>The server&apos;s certificate did not pass the check: %1</source>
        <translation>Le certificat du serveur n’a pas passé la vérification&#xa0;: %1</translation>
    </message>
    <message>
        <source>The server takes no connections on port %1.</source>
        <translation>Le serveur n’accepte aucune connexion sur le port %1.</translation>
    </message>
    <message>
        <source>No TLS connection: %1</source>
        <translation>Aucune connexion TLS&#xa0;: %1</translation>
    </message>
    <message>
        <source>No TLS connection within %1 ms.</source>
        <translation>Aucune connexion TLS en %1 ms.</translation>
    </message>
</context>
<context>
    <name>nimbrel::StatusLine</name>
    <message>
        <source>Undo</source>
        <translation>Annuler</translation>
    </message>
</context>
<context>
    <name>nimbrel::StatusMenu</name>
    <message>
        <source>unavailable</source>
        <translation>indisponible</translation>
    </message>
    <message>
        <source>No network services selected</source>
        <translation>Aucun service réseau sélectionné</translation>
    </message>
    <message>
        <source>Automatic (DHCP)</source>
        <translation>Automatique (DHCP)</translation>
    </message>
    <message>
        <source>Check for Updates…</source>
        <translation>Rechercher des mises à jour…</translation>
    </message>
    <message>
        <source>Settings…</source>
        <translation>Paramètres…</translation>
    </message>
    <message>
        <source>Quit Nimbrel</source>
        <translation>Quitter Nimbrel</translation>
    </message>
    <message>
        <source>Automatic</source>
        <translation>Automatique</translation>
    </message>
    <message>
        <source>Encrypted DNS is set per connection only</source>
        <translation>Le DNS chiffré se règle uniquement par connexion</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateAlerts</name>
    <message>
        <source>It came out on %1. You have version %2.</source>
        <translation>Elle est sortie le %1. Vous avez la version %2.</translation>
    </message>
    <message>
        <source>You have version %1.</source>
        <translation>Vous avez la version %1.</translation>
    </message>
    <message>
        <source>Nimbrel %1 is available.</source>
        <translation>Nimbrel %1 est disponible.</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Télécharger</translation>
    </message>
    <message>
        <source>Later</source>
        <translation>Plus tard</translation>
    </message>
    <message>
        <source>Nimbrel is up to date.</source>
        <translation>Nimbrel est à jour.</translation>
    </message>
    <message>
        <source>Version %1 is the newest version.</source>
        <translation>La version %1 est la plus récente.</translation>
    </message>
    <message>
        <source>You have version %1; the newest release is %2.</source>
        <translation>Vous avez la version %1&#xa0;; la plus récente est la %2.</translation>
    </message>
    <message>
        <source>Nimbrel could not check for updates.</source>
        <translation>Nimbrel n&apos;a pas pu rechercher de mises à jour.</translation>
    </message>
    <message>
        <source>This build has no update feed; updates come with your distribution.</source>
        <translation>Cette version n&apos;a pas de flux de mises à jour&#xa0;; les mises à jour sont fournies par votre distribution.</translation>
    </message>
    <message>
        <source>The web browser could not be opened.</source>
        <translation>Le navigateur web n&apos;a pas pu être ouvert.</translation>
    </message>
    <message>
        <source>Nimbrel %1 is available at %2</source>
        <translation>Nimbrel %1 est disponible à l&apos;adresse %2</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateFeed</name>
    <message>
        <source>The update feed is empty or damaged.</source>
        <translation>Le flux de mises à jour est vide ou endommagé.</translation>
    </message>
    <message>
        <source>The update feed is not a list of Nimbrel releases.</source>
        <translation>Le flux de mises à jour n&apos;est pas une liste de versions de Nimbrel.</translation>
    </message>
    <message>
        <source>The update feed is damaged and could not be read.</source>
        <translation>Le flux de mises à jour est endommagé et n&apos;a pas pu être lu.</translation>
    </message>
    <message>
        <source>The update feed is for another application (%1).</source>
        <translation>Le flux de mises à jour concerne une autre application (%1).</translation>
    </message>
    <message>
        <source>The update feed lists no releases.</source>
        <translation>Le flux de mises à jour ne liste aucune version.</translation>
    </message>
    <message>
        <source>The update feed gives no web address for version %1.</source>
        <translation>Le flux de mises à jour n&apos;indique aucune adresse web pour la version %1.</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateFetcher</name>
    <message>
        <source>The update server did not answer in time.</source>
        <translation>Le serveur de mises à jour n&apos;a pas répondu à temps.</translation>
    </message>
    <message>
        <source>The update feed is too large to be genuine.</source>
        <translation>Le flux de mises à jour est trop volumineux pour être authentique.</translation>
    </message>
    <message>
        <source>The update server sent the feed packed in a form Nimbrel cannot read.</source>
        <translation>Le serveur de mises à jour a envoyé le flux compressé sous une forme que Nimbrel ne sait pas lire.</translation>
    </message>
    <message>
        <source>The update feed arrived damaged and could not be unpacked.</source>
        <translation>Le flux de mises à jour est arrivé endommagé et n&apos;a pas pu être décompressé.</translation>
    </message>
    <message>
        <source>The update server has no update feed at this address (error %1).</source>
        <translation>Le serveur de mises à jour n&apos;a pas de flux de mises à jour à cette adresse (erreur %1).</translation>
    </message>
    <message>
        <source>The update server reported a problem (error %1).</source>
        <translation>Le serveur de mises à jour a signalé un problème (erreur %1).</translation>
    </message>
    <message>
        <source>The update server sent Nimbrel on too many times.</source>
        <translation>Le serveur de mises à jour a redirigé Nimbrel trop de fois.</translation>
    </message>
    <message>
        <source>The update server could not prove its identity: its security certificate was not accepted.</source>
        <translation>Le serveur de mises à jour n&apos;a pas pu prouver son identité&#xa0;: son certificat de sécurité n&apos;a pas été accepté.</translation>
    </message>
    <message>
        <source>The update server could not be found. Check that this computer is connected to the internet.</source>
        <translation>Le serveur de mises à jour est introuvable. Vérifiez que cet ordinateur est connecté à Internet.</translation>
    </message>
    <message>
        <source>The update server refused the connection.</source>
        <translation>Le serveur de mises à jour a refusé la connexion.</translation>
    </message>
    <message>
        <source>The update server closed the connection before it answered.</source>
        <translation>Le serveur de mises à jour a fermé la connexion avant de répondre.</translation>
    </message>
    <message>
        <source>A secure connection to the update server could not be made.</source>
        <translation>Impossible d&apos;établir une connexion sécurisée avec le serveur de mises à jour.</translation>
    </message>
    <message>
        <source>The update feed could not be loaded: %1</source>
        <translation>Le flux de mises à jour n&apos;a pas pu être chargé&#xa0;: %1</translation>
    </message>
</context>
<context>
    <name>nimbrel::UpdateUrlPolicy</name>
    <message>
        <source>The update feed address is not a valid web address.</source>
        <translation>L&apos;adresse du flux de mises à jour n&apos;est pas une adresse web valide.</translation>
    </message>
    <message>
        <source>The update feed address must start with https:// so that its answer cannot be forged.</source>
        <translation>L&apos;adresse du flux de mises à jour doit commencer par https:// afin que sa réponse ne puisse pas être falsifiée.</translation>
    </message>
    <message>
        <source>The update server sent Nimbrel on to an address that is not secure.</source>
        <translation>Le serveur de mises à jour a redirigé Nimbrel vers une adresse qui n&apos;est pas sécurisée.</translation>
    </message>
</context>
<context>
    <name>nimbrel::Updater</name>
    <message>
        <source>This copy of Nimbrel does not know its own version, so it cannot compare.</source>
        <translation>Cette copie de Nimbrel ne connaît pas sa propre version et ne peut donc pas comparer.</translation>
    </message>
</context>
<context>
    <name>nimbrel::XdgAutostartLoginItem</name>
    <message>
        <source>The folder %1 could not be created: %2.</source>
        <translation>Le dossier %1 n&apos;a pas pu être créé&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 could not be written: %2.</source>
        <translation>%1 n&apos;a pas pu être écrit&#xa0;: %2.</translation>
    </message>
    <message>
        <source>%1 could not be removed: %2.</source>
        <translation>%1 n&apos;a pas pu être supprimé&#xa0;: %2.</translation>
    </message>
</context>
</TS>
